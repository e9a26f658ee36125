#pragma once
// TBListAction: an action inside an action list. Besides the base
// placeholders it knows "param<n>": the n-th comma field of the parameter of
// the innermost run of its list.

#include <string>

#include "elements/action.h"

namespace kib {

class TBActionList;

class TBListAction : public TBAction {
 public:
  TBListAction(TSKBuilder& owner, TBActionList& list) : TBAction(owner), list_(list) {}

  TBActionList& list() const { return list_; }

 protected:
  std::string ResolveSimpleName(const std::string& name) override;

 private:
  TBActionList& list_;
};

}  // namespace kib
