#include "elements/hooks.h"

#include "elements/action.h"
#include "elements/builder.h"

namespace kib {

void TBHooks::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    const std::string& line = lines.at(index);
    if (KeyOf(line) == "Hook") {
      TBAction& action = owner().Create<TBAction>();
      hooks_.emplace_back(ValueOf(line), &action);
      ++index;
      action.LoadBlock(lines, index, mode);
    }
    ++index;
  }
}

}  // namespace kib
