/*
 * Reads a behaviour block up to its "end": each "ActionList=name" line makes a list, names it,
 * files it under that name and, after stepping onto the list's opening line, hands loading to the
 * list.
 */
#include "elements/behaviour.h"

#include "base/text.h"
#include "elements/action_list.h"
#include "elements/builder.h"
#include "project/project_lines.h"

namespace kib {

void TBBehaviour::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    const std::string_view line = lines.at(index);
    if (KeyView(line) == "ActionList") {
      TBActionList& list = owner().Create<TBActionList>();
      list.set_name(ValueOf(line));
      action_lists_.Add(ValueOf(line), &list);
      ++index;  // the list's opening line
      list.LoadBlock(lines, index, mode);
    }
    ++index;
  }
}

TBActionList* TBBehaviour::FindActionList(std::string_view name) const {
  return action_lists_.Find(name);
}

}  // namespace kib
