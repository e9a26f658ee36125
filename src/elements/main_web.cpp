#include "elements/main_web.h"

#include "elements/behaviour.h"
#include "elements/builder.h"
#include "elements/hooks.h"
#include "platform/web_view.h"

namespace kib {

TBMainWeb::TBMainWeb(TSKBuilder& owner) : TBControl(owner), hooks_(&owner.Create<TBHooks>()) {}

void TBMainWeb::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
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

// The main web's name is fixed ("Main Web"): its block has no "Name" key.
void TBMainWeb::ApplyProperty(const std::string& /*line*/, LoadMode /*mode*/) {}

std::optional<std::string> TBMainWeb::PlaceholderProperty(const std::string& property) const {
  if (property == "url") return browser_ ? browser_->LocationUrl() : std::string();
  return std::nullopt;
}

}  // namespace kib
