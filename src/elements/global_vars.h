#pragma once
// TBGlobalVars: the project's global variables, one "Name=Value" line each,
// kept unparsed in file order. Names are case-sensitive and may repeat; a
// lookup finds the first.

#include <deque>
#include <string>
#include <string_view>

#include "base/folded_index.h"
#include "elements/kib.h"

namespace kib {

class TBGlobalVars : public TBKib {
 public:
  using TBKib::TBKib;

  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "GlobalVars"; }

  std::size_t VariableCount() const { return lines_.size(); }
  std::string VariableName(std::size_t index) const;
  std::string VariableValue(std::size_t index) const;
  bool HasVariable(const std::string& name) const;
  std::string GetVariable(const std::string& name) const;

 private:
  const std::string* FindLine(const std::string& name) const;

  // The name is the text before the first "=" (the empty name when there is none).
  static std::string_view NameOf(std::string_view line) {
    const auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
  }
  struct LineName {
    std::string_view operator()(const std::string* line) const { return NameOf(*line); }
  };
  // A deque: the lines stay where they are as more come, so that the index
  // can point at them and read their names there.
  std::deque<std::string> lines_;
  // Each name's first line, so that a look-up does not read them all.
  ExactIndexBy<const std::string*, LineName> first_line_;
};

}  // namespace kib
