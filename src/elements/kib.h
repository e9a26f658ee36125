#pragma once
// TBKib: the root of every element described by a project file.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/compact_text.h"
#include "project/project_lines.h"

namespace kib {

namespace platform {
class NativeWindow;
}

class TSKBuilder;

// Project load applies blocks with Project; a state re-applies stored blocks
// with State, where keys that fix identity and place ("Name", "Parent") are ignored.
enum class LoadMode { Project = 0, State = 2 };

class TBKib {
 public:
  explicit TBKib(TSKBuilder& owner) : owner_(owner) {}
  virtual ~TBKib() = default;
  TBKib(const TBKib&) = delete;
  TBKib& operator=(const TBKib&) = delete;

  // Entered with `index` on the line before the block's first property line;
  // returns with it on the closing "end".
  virtual void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode);
  // One "Key=Value" line; the base ignores every key.
  virtual void ApplyProperty(std::string_view line, LoadMode mode);
  // ApplyProperty for the line at `index` of a block being loaded. A value
  // the element cannot take stops the load, except in a project check that
  // reads on (BuilderOptions::keep_loading_past_errors): there it is noted
  // with its line and the line is passed over.
  void ApplyLine(const ProjectLines& lines, std::size_t index, LoadMode mode);
  // The text with its "<_name_>" placeholders replaced.
  virtual std::string ExpandPlaceholders(const std::string& text);

  // The block type that describes this element ("Button", "Label", ...).
  virtual std::string_view TypeName() const = 0;

  // The live value that "<_Name.property_>" inserts for this element
  // (`property` is lower-cased); nothing when the type has no such property.
  virtual std::optional<std::string> PlaceholderProperty(const std::string& property) const;

  // A placeholder expansion hands at most this many placeholders per call and
  // stops growing a text beyond kMaxExpandedSize bytes; the rest stays as it
  // is. Only texts whose variables refer to themselves get near either bound.
  static constexpr int kMaxExpansions = 10000;
  static constexpr std::size_t kMaxExpandedSize = 1 << 20;

  // The window a control stands on (a button's, label's, edit box's or tool
  // web's "Parent"); none for other elements and before "Parent" is read.
  virtual platform::NativeWindow* HostWindow() const { return nullptr; }

  TSKBuilder& owner() const { return owner_; }
  // Where the project file describes this element ("…/Config.KIB: line 12",
  // the block's opening line); empty for what no project block made.
  std::string source() const;
  std::string_view name() const { return name_; }
  void set_name(std::string_view name) { name_ = name; }

 protected:
  // What a simple placeholder name (no "." after its first character) inserts.
  // Variants of the expansion that know more names extend this; each rule's
  // text goes in front of the text of the rules tried before it.
  virtual std::string ResolveSimpleName(const std::string& name);

 protected:
  void set_source(const ProjectLines& lines, std::size_t index, LoadMode mode);

 private:
  TSKBuilder& owner_;
  // Most names are short, and most elements of a large project (actions,
  // behaviours) have none.
  CompactText name_;
  // Kept apart and put together when asked: the file name is kept once, by
  // the main window, for every element read from the file; this is its
  // number there plus one (0: no file).
  std::uint32_t source_file_ = 0;
  std::uint32_t source_line_ = 0;
};

}  // namespace kib
