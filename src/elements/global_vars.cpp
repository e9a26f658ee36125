#include "elements/global_vars.h"

namespace kib {

namespace {

// The name is the text before the first "=" (the empty name when there is none).
std::string_view NameOf(std::string_view line) {
  const auto eq = line.find('=');
  return eq == std::string_view::npos ? std::string_view() : line.substr(0, eq);
}

}  // namespace

void TBGlobalVars::ApplyProperty(std::string_view line, LoadMode /*mode*/) {
  lines_.emplace_back(line);
  // Stored one above its place, so that 0 is "no such name".
  first_line_.Insert(NameOf(line), lines_.size());
}

std::string TBGlobalVars::VariableName(std::size_t index) const { return KeyOf(lines_.at(index)); }

std::string TBGlobalVars::VariableValue(std::size_t index) const {
  return ValueOf(lines_.at(index));
}

const std::string* TBGlobalVars::FindLine(const std::string& name) const {
  const std::size_t found = first_line_.Find(name);
  return found == 0 ? nullptr : &lines_[found - 1];
}

bool TBGlobalVars::HasVariable(const std::string& name) const { return FindLine(name) != nullptr; }

std::string TBGlobalVars::GetVariable(const std::string& name) const {
  const std::string* line = FindLine(name);
  return line ? ValueOf(*line) : std::string();
}

}  // namespace kib
