#pragma once
// TBBehaviour: the named action lists of a visual element.

#include "elements/kib.h"
#include "elements/named_list.h"

namespace kib {

class TBActionList;
class TBControl;

class TBBehaviour : public TBKib {
 public:
  TBBehaviour(TSKBuilder& owner, TBControl* control) : TBKib(owner), control_(control) {}

  // Entered on the "Object=Behaviour" line; each "ActionList=name" line starts
  // a list that runs to its own "end".
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  std::string_view TypeName() const override { return "Behaviour"; }

  TBControl* control() const { return control_; }
  const NamedList<TBActionList>& action_lists() const { return action_lists_; }
  TBActionList* FindActionList(std::string_view name) const { return action_lists_.Find(name); }

 private:
  TBControl* control_;
  NamedList<TBActionList> action_lists_;
};

}  // namespace kib
