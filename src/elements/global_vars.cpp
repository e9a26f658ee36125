/*
 * Appends each variable line to one shared text with its end offset, and indexes each name's first
 * line so a lookup need not scan every line.
 */
#include "elements/global_vars.h"

namespace kib {

void TBGlobalVars::ApplyProperty(std::string_view line, LoadMode /*mode*/) {
  text_ += line;
  ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  // The new count is this line's number plus one, leaving 0 for none.
  first_line_.Insert(NameOf(line), static_cast<std::uint32_t>(ends_.size()));
}

std::string TBGlobalVars::VariableName(std::size_t index) const { return KeyOf(Line(index)); }

std::string TBGlobalVars::VariableValue(std::size_t index) const { return ValueOf(Line(index)); }

bool TBGlobalVars::HasVariable(const std::string& name) const { return first_line_.Contains(name); }

std::string TBGlobalVars::GetVariable(const std::string& name) const {
  const std::uint32_t line = first_line_.Find(name);
  // 0 means no such name, which gives an empty value.
  return line == 0 ? std::string() : ValueOf(Line(line - 1));
}

}  // namespace kib
