#pragma once
// TBBehaviour: the named action lists of one visual element. An action whose
// target is the element and whose command names one of its lists runs that
// list instead of a built-in command.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "elements/kib.h"
#include "elements/named_list.h"

namespace kib {

class TBActionList;
class TBControl;

class TBBehaviour : public TBKib {
 public:
  TBBehaviour(TSKBuilder& owner, TBControl* control) : TBKib(owner), control_(control) {}

  // Entered on the "Object=Behaviour" line; "ActionList=name" starts a list
  // (a list of a name already present is kept but never found).
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  std::string_view TypeName() const override { return "Behaviour"; }

  // The first list of this name, ignoring case; none when there is no such list.
  TBActionList* FindActionList(std::string_view name) const;

  NamedList<TBActionList>::Entries action_lists() const { return action_lists_.entries(); }
  // The element this behaviour belongs to.
  TBControl* control() const { return control_; }

 private:
  NamedList<TBActionList> action_lists_;
  TBControl* control_;
};

}  // namespace kib
