#pragma once
// TBActionList: the actions a behaviour runs for one of its commands.

#include <vector>

#include "elements/kib.h"

namespace kib {

class TBAction;

class TBActionList : public TBKib {
 public:
  using TBKib::TBKib;

  // Entered on the list's opening line (which is skipped unread); each
  // "Object=Action" line starts an action up to its "end".
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  std::string_view TypeName() const override { return "ActionList"; }

  const std::vector<TBAction*>& actions() const { return actions_; }

 private:
  std::vector<TBAction*> actions_;
};

}  // namespace kib
