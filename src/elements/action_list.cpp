#include "elements/action_list.h"

#include <algorithm>

#include "base/text.h"
#include "elements/builder.h"
#include "elements/list_action.h"

namespace kib {

void TBActionList::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  std::vector<TBListAction*> added;
  while (lines.at(index) != "end") {
    if (lines.at(index) == "Object=Action") {
      TBListAction& action = owner().Create<TBListAction>(*this);
      added.push_back(&action);
      action.LoadBlock(lines, index, mode);
    }
    ++index;
  }
  if (added.empty()) return;
  const std::size_t count = action_count_ + added.size();
  auto** actions = static_cast<TBListAction**>(
      owner().arena().Allocate(count * sizeof(TBListAction*), alignof(TBListAction*)));
  std::copy(actions_, actions_ + action_count_, actions);
  std::copy(added.begin(), added.end(), actions + action_count_);
  actions_ = actions;
  action_count_ = static_cast<std::uint32_t>(count);
}

void TBActionList::RunList(const std::string& parameter) {
  parameter_stack_.push_back(parameter);
  // Pop also when something outside ExecuteAction's guard throws, so the
  // stack never keeps a finished run's parameter.
  struct Pop {
    std::vector<std::string>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{parameter_stack_};
  const std::size_t count = action_count_;
  for (std::size_t i = 0; i < count; ++i) ExecuteAction(*actions_[i]);
}

std::vector<std::string> SplitParamFields(std::string_view parameter) {
  // Every field is kept whole, however long: cutting the rest after a comma
  // would lose the end of a long field and every field after it.
  std::vector<std::string> fields;
  while (!parameter.empty()) {
    const std::size_t comma = parameter.find(',');
    if (comma == std::string_view::npos) {
      fields.emplace_back(parameter);
      break;
    }
    fields.emplace_back(parameter.substr(0, comma));
    parameter.remove_prefix(comma + 1);
  }
  return fields;
}

std::string TBActionList::GetParamField(int index) const {
  if (parameter_stack_.empty() || index < 0) return {};
  const std::vector<std::string> fields = SplitParamFields(parameter_stack_.back());
  if (static_cast<std::size_t>(index) >= fields.size()) return {};
  return fields[static_cast<std::size_t>(index)];
}

}  // namespace kib
