#pragma once
// TBHooks: the navigation hooks of a web view: a pattern and an action each.

#include <string>
#include <utility>
#include <vector>

#include "elements/kib.h"

namespace kib {

class TBAction;

class TBHooks : public TBKib {
 public:
  using TBKib::TBKib;

  // Entered on the "Object=Hooks" line; each "Hook=pattern" line is followed
  // by the hook action's block (its opening line is skipped unread).
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  std::string_view TypeName() const override { return "Hooks"; }

  const std::vector<std::pair<std::string, TBAction*>>& hooks() const { return hooks_; }

 private:
  std::vector<std::pair<std::string, TBAction*>> hooks_;
};

}  // namespace kib
