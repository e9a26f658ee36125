#include "elements/global_vars.h"

namespace kib {

void TBGlobalVars::ApplyProperty(const std::string& line, LoadMode /*mode*/) {
  lines_.push_back(line);
}

std::string TBGlobalVars::VariableName(std::size_t index) const { return KeyOf(lines_.at(index)); }

std::string TBGlobalVars::VariableValue(std::size_t index) const {
  return ValueOf(lines_.at(index));
}

const std::string* TBGlobalVars::FindLine(const std::string& name) const {
  for (const auto& line : lines_) {
    // The name is the text before the first "=" (the empty name when there is none).
    const auto eq = line.find('=');
    const std::string_view key = eq == std::string::npos ? std::string_view() : std::string_view(line).substr(0, eq);
    if (key == name) return &line;
  }
  return nullptr;
}

bool TBGlobalVars::HasVariable(const std::string& name) const { return FindLine(name) != nullptr; }

std::string TBGlobalVars::GetVariable(const std::string& name) const {
  const std::string* line = FindLine(name);
  return line ? ValueOf(*line) : std::string();
}

}  // namespace kib
