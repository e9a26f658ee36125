#include "elements/tool_web.h"

#include "elements/behaviour.h"
#include "elements/builder.h"
#include "elements/hooks.h"
#include "platform/web_view.h"

namespace kib {

TBToolWeb::TBToolWeb(TSKBuilder& owner) : TBControl(owner), hooks_(&owner.Create<TBHooks>()) {}

void TBToolWeb::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    const std::string& line = lines.at(index);
    if (line == "Object=Hooks") {
      hooks_->LoadBlock(lines, index, mode);
    } else if (line == "Object=Behaviour") {
      behaviour().LoadBlock(lines, index, mode);
    } else {
      ApplyProperty(line, mode);
    }
    ++index;
  }
}

void TBToolWeb::ApplyProperty(const std::string& line, LoadMode mode) {
  if (KeyOf(line) == "Name" && mode == LoadMode::Project) {
    set_name(ValueOf(line));
    owner().RegisterElement(name(), *this);
  }
}

std::optional<std::string> TBToolWeb::PlaceholderProperty(const std::string& property) const {
  if (property == "url") return browser_ ? browser_->LocationUrl() : std::string();
  return std::nullopt;
}

}  // namespace kib
