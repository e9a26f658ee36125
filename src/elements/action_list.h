#pragma once
// TBActionList: a named list of actions that run one after another when an
// action names the list (through its element's behaviour). Each run pushes its
// parameter, so the "param<n>" placeholders of its actions read the innermost
// run's parameter even when the list runs itself.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "elements/kib.h"

namespace kib {

class TBListAction;

class TBActionList : public TBKib {
 public:
  using TBKib::TBKib;

  // Entered on the list's opening line (the line after "ActionList=..."),
  // which is skipped unread; "Object=Action" lines open list actions.
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  std::string_view TypeName() const override { return "ActionList"; }

  // Runs every action with `parameter` (already expanded) on the stack; an
  // action that fails ends only its own run.
  void RunList(const std::string& parameter);
  // The index-th comma field of the innermost run's parameter; empty outside.
  std::string GetParamField(int index) const;

  std::span<TBListAction* const> actions() const { return {actions_, action_count_}; }
  const std::vector<std::string>& parameter_stack() const { return parameter_stack_; }

 private:
  // In the main window's arena, as long as the list: a list is read once and
  // keeps its actions. (A block read again adds to a new array; the old one
  // stays valid for a run that is walking it.)
  TBListAction** actions_ = nullptr;
  std::uint32_t action_count_ = 0;
  std::vector<std::string> parameter_stack_;
};

// The comma fields of a list parameter: "a,,b" gives a, "", b; "a," gives a;
// "" gives none. Fields are kept whole, whatever their length.
std::vector<std::string> SplitParamFields(std::string_view parameter);

}  // namespace kib
