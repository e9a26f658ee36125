#include "elements/global_vars.h"

namespace kib {

namespace {

// The name is the text before the first "=" (the empty name when there is none).
std::string_view NameOf(const std::string& line) {
  const auto eq = line.find('=');
  return eq == std::string::npos ? std::string_view() : std::string_view(line).substr(0, eq);
}

}  // namespace

void TBGlobalVars::ApplyProperty(const std::string& line, LoadMode /*mode*/) {
  lines_.push_back(line);
  first_line_.try_emplace(std::string(NameOf(line)), lines_.size() - 1);
}

std::string TBGlobalVars::VariableName(std::size_t index) const { return KeyOf(lines_.at(index)); }

std::string TBGlobalVars::VariableValue(std::size_t index) const {
  return ValueOf(lines_.at(index));
}

const std::string* TBGlobalVars::FindLine(const std::string& name) const {
  const auto found = first_line_.find(name);
  return found == first_line_.end() ? nullptr : &lines_[found->second];
}

bool TBGlobalVars::HasVariable(const std::string& name) const { return FindLine(name) != nullptr; }

std::string TBGlobalVars::GetVariable(const std::string& name) const {
  const std::string* line = FindLine(name);
  return line ? ValueOf(*line) : std::string();
}

}  // namespace kib
