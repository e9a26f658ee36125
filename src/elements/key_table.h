#pragma once
// The keys of one block type as a table: each key's name, the kind of value
// it takes, whether a state may apply it again, and what it does to the
// element. The loader applies a block's lines through the table; the project
// check reads the same table to tell a known key from a typing mistake.

#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "elements/kib.h"
#include "project/project_lines.h"

namespace kib {

// What a key's value is read as, so that the check can judge a value
// without applying it.
enum class ValueKind {
  Text,     // any text
  Integer,  // the platform's integer conversion
  Color,    // the same conversion, as a colour
  Flag,     // on only as exactly "1"
  Picture,  // a picture file of the project
  Sound,    // a sound file of the project ("<NoSound>": none)
  Element,  // the name of an element
  State,    // the name of a state
  Words,    // a choice of words (styles, anchors, positions); anything else is taken quietly
};

// Keys that fix identity and place apply only when the project loads; a
// state passes over them.
enum class KeyRule { Always, FirstLoad };

struct KeySpec {
  std::string_view key;
  ValueKind kind = ValueKind::Text;
  KeyRule rule = KeyRule::Always;
};

template <class E>
struct KeyRow {
  KeySpec spec;
  void (*apply)(E& element, const std::string& value);
};

template <class E>
class KeyTable {
 public:
  // The rows of several parts (the element's own, then shared ones); a key
  // may stand only once.
  KeyTable(std::initializer_list<std::vector<KeyRow<E>>> parts) {
    for (const auto& part : parts) {
      for (const auto& row : part) {
        for (const auto& spec : specs_) {
          if (spec.key == row.spec.key) {
            throw std::logic_error("key table: " + std::string(row.spec.key) + " stands twice");
          }
        }
        rows_.push_back(row);
        specs_.push_back(row.spec);
      }
    }
  }

  // Applies one "Key=Value" line. Keys are compared exactly; a key the table
  // lacks is ignored, as is a first-load key when a state applies the line.
  void Apply(E& element, std::string_view line, LoadMode mode) const {
    // KeyView and ValueView with one search for the "=".
    const std::size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
    for (const auto& row : rows_) {
      // Length and first letter first: most rows differ in one of them.
      const std::string_view row_key = row.spec.key;
      if (row_key.size() != key.size() || (!key.empty() && row_key[0] != key[0]) || row_key != key) continue;
      if (row.spec.rule == KeyRule::FirstLoad && mode != LoadMode::Project) return;
      row.apply(element, std::string(eq == std::string_view::npos ? line : line.substr(eq + 1)));
      return;
    }
  }

  const std::vector<KeySpec>& specs() const { return specs_; }

 private:
  std::vector<KeyRow<E>> rows_;
  std::vector<KeySpec> specs_;
};

// The keys of a block type, as the loader knows them. Nothing for block
// types whose lines are free ("GlobalVars", "Bitmaps") and for unknown ones.
// Nested blocks: "Action" (a button's or an action list's action) and
// "HookAction" (a navigation hook's action).
const std::vector<KeySpec>* KeysOfBlock(std::string_view type);

}  // namespace kib
