#pragma once
// TBGlobalVars: the project's global variables, one "Name=Value" line each,
// kept unparsed in file order. Names are case-sensitive and may repeat; a
// lookup finds the first.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/folded_index.h"
#include "elements/kib.h"

namespace kib {

class TBGlobalVars : public TBKib {
 public:
  using TBKib::TBKib;

  void ApplyProperty(std::string_view line, LoadMode mode) override;
  std::string_view TypeName() const override { return "GlobalVars"; }

  std::size_t VariableCount() const { return ends_.size(); }
  std::string VariableName(std::size_t index) const;
  std::string VariableValue(std::size_t index) const;
  bool HasVariable(const std::string& name) const;
  std::string GetVariable(const std::string& name) const;
  // Gives back what growing reserved (after a bulk load).
  void ShrinkToFit() {
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
  }

 private:
  // The line at `index` (std::out_of_range past the last).
  std::string_view Line(std::size_t index) const {
    const std::size_t end = ends_.at(index);
    const std::size_t start = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(text_).substr(start, end - start);
  }

  // The name is the text before the first "=" (the empty name when there is none).
  static std::string_view NameOf(std::string_view line) {
    const auto eq = line.find('=');
    return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
  }
  // The name of a line given by its number plus one.
  struct LineName {
    const TBGlobalVars* vars;
    std::string_view operator()(std::uint32_t line) const { return NameOf(vars->Line(line - 1)); }
  };
  // The lines one after another, and where each ends.
  std::string text_;
  std::vector<std::uint32_t> ends_;
  // Each name's first line (its number plus one, 0 being "none"), so that a
  // look-up does not read them all; the names are read where the lines are.
  ExactIndexBy<std::uint32_t, LineName> first_line_{LineName{this}};
};

}  // namespace kib
