#include "elements/action_list.h"

#include "elements/action.h"
#include "elements/builder.h"

namespace kib {

void TBActionList::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    if (lines.at(index) == "Object=Action") {
      TBAction& action = owner().Create<TBAction>();
      actions_.push_back(&action);
      action.LoadBlock(lines, index, mode);
    }
    ++index;
  }
}

}  // namespace kib
