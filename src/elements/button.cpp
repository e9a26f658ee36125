#include "elements/button.h"

#include "elements/action.h"
#include "elements/behaviour.h"
#include "elements/builder.h"

namespace kib {

TBButton::TBButton(TSKBuilder& owner) : TBControl(owner), action_(&owner.Create<TBAction>()) {}

void TBButton::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    const std::string& line = lines.at(index);
    if (line == "Object=Action") {
      action_->LoadBlock(lines, index, mode);
    } else if (line == "Object=Behaviour") {
      behaviour().LoadBlock(lines, index, mode);
    } else {
      ApplyProperty(line, mode);
    }
    ++index;
  }
}

void TBButton::ApplyProperty(const std::string& line, LoadMode mode) {
  if (KeyOf(line) == "Name" && mode == LoadMode::Project) {
    set_name(ValueOf(line));
    owner().RegisterElement(name(), *this);
  }
}

}  // namespace kib
