#pragma once
// TBControl: the base of the visual elements. Each owns a behaviour, whose
// action lists the element's commands can name.

#include "elements/kib.h"

namespace kib {

class TBBehaviour;

class TBControl : public TBKib {
 public:
  explicit TBControl(TSKBuilder& owner);

  // The base loop, except that a nested "Object=Behaviour" block goes to the
  // behaviour.
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;

  TBBehaviour& behaviour() const { return *behaviour_; }

 private:
  TBBehaviour* behaviour_;  // owned by the main window like every element
};

}  // namespace kib
