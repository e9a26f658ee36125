#include "elements/global_vars.h"

namespace kib {

void TBGlobalVars::ApplyProperty(std::string_view line, LoadMode /*mode*/) {
  lines_.emplace_back(line);
  first_line_.Insert(NameOf(line), &lines_.back());
}

std::string TBGlobalVars::VariableName(std::size_t index) const { return KeyOf(lines_.at(index)); }

std::string TBGlobalVars::VariableValue(std::size_t index) const {
  return ValueOf(lines_.at(index));
}

const std::string* TBGlobalVars::FindLine(const std::string& name) const {
  return first_line_.Find(name);
}

bool TBGlobalVars::HasVariable(const std::string& name) const { return FindLine(name) != nullptr; }

std::string TBGlobalVars::GetVariable(const std::string& name) const {
  const std::string* line = FindLine(name);
  return line ? ValueOf(*line) : std::string();
}

}  // namespace kib
