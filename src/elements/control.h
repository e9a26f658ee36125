#pragma once
// TBControl: the base of the visual elements. Each has a behaviour, whose
// action lists the element's commands can name; it is made when the element
// first needs it (most elements of a project never name a list).

#include "elements/kib.h"

namespace kib {

class TBActionList;
class TBBehaviour;

class TBControl : public TBKib {
 public:
  explicit TBControl(TSKBuilder& owner);

  // The base loop, except that a nested "Object=Behaviour" block goes to the
  // behaviour.
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;

  // Made on the first call, empty.
  TBBehaviour& behaviour() const;
  // The first action list of this name, ignoring case; none when the element
  // has no such list (or no behaviour yet). Makes no behaviour.
  TBActionList* FindActionList(std::string_view name) const;

 private:
  mutable TBBehaviour* behaviour_ = nullptr;  // owned by the main window like every element
};

}  // namespace kib
