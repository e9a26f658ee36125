#include "elements/control.h"

#include "elements/behaviour.h"
#include "elements/builder.h"

namespace kib {

TBControl::TBControl(TSKBuilder& owner)
    : TBKib(owner), behaviour_(&owner.Create<TBBehaviour>(this)) {}

void TBControl::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    if (lines.at(index) == "Object=Behaviour") {
      behaviour_->LoadBlock(lines, index, mode);
    } else {
      ApplyProperty(lines.at(index), mode);
    }
    ++index;
  }
}

}  // namespace kib
