#include "elements/behaviour.h"

#include "elements/action_list.h"
#include "elements/builder.h"

namespace kib {

void TBBehaviour::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    const std::string& line = lines.at(index);
    if (KeyOf(line) == "ActionList") {
      TBActionList& list = owner().Create<TBActionList>();
      list.set_name(ValueOf(line));
      action_lists_.Add(ValueOf(line), &list);
      ++index;
      list.LoadBlock(lines, index, mode);
    }
    ++index;
  }
}

}  // namespace kib
