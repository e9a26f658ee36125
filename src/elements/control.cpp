/*
 * Reads a visual element's block up to "end", handing any nested "Object=Behaviour" block to a
 * behaviour made on first use and every other line to the element's own key handling.
 */
#include "elements/control.h"

#include "elements/behaviour.h"
#include "elements/builder.h"

namespace kib {

TBControl::TBControl(TSKBuilder& owner) : TBKib(owner) {}

TBBehaviour& TBControl::behaviour() const {
  // The behaviour is created even through this const accessor, hence the mutable field and the
  // cast.
  if (behaviour_ == nullptr) behaviour_ = &owner().Create<TBBehaviour>(const_cast<TBControl*>(this));
  return *behaviour_;
}

TBActionList* TBControl::FindActionList(std::string_view name) const {
  return behaviour_ == nullptr ? nullptr : behaviour_->FindActionList(name);
}

void TBControl::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    if (lines.at(index) == "Object=Behaviour") {
      behaviour().LoadBlock(lines, index, mode);
    } else {
      ApplyLine(lines, index, mode);
    }
    ++index;
  }
}

}  // namespace kib
