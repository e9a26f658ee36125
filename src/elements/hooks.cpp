#include "elements/hooks.h"

#include <cstring>

#include "elements/builder.h"
#include "elements/hook_action.h"
#include "project/project_lines.h"

namespace kib {

void TBHooks::LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) {
  ++index;
  while (lines.at(index) != "end") {
    const std::string_view line = lines.at(index);
    if (KeyView(line) == "Hook") {
      TBHookAction& hook = owner().Create<TBHookAction>(*this);
      // The pattern is kept as long as the window, as read.
      const std::string_view pattern = ValueView(line);
      char* kept = owner().KeepBytes(pattern.size());
      if (!pattern.empty()) std::memcpy(kept, pattern.data(), pattern.size());
      hooks_.emplace_back(std::string_view(kept, pattern.size()), &hook);
      ++index;  // the hook action's opening line
      hook.LoadBlock(lines, index, mode);
    }
    ++index;
  }
}

// The hooks are walked by index over the count taken at the start, so that a
// hook whose action makes a state append hooks to this collection neither
// invalidates the walk nor runs the new hooks for this event.

void TBHooks::RunUrlHooks(const std::string& address, bool& cancel) {
  scanned_text_ = address;
  if (owner().start_navigation()) return;
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto [pattern, hook] = hooks_[i];
    if (!hook->ListensToUrl() || !hook->Matches(pattern, address)) continue;
    ExecuteAction(*hook);
    cancel = hook->cancel();
  }
}

void TBHooks::RunTitleHooks(const std::string& title) {
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto [pattern, hook] = hooks_[i];
    if (hook->ListensToTitle() && hook->Matches(pattern, title)) ExecuteAction(*hook);
  }
}

bool TBHooks::RunStatusHooks(const std::string& text) {
  bool silent = false;
  const std::size_t count = hooks_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto [pattern, hook] = hooks_[i];
    if (!hook->ListensToStatus() || !hook->Matches(pattern, text)) continue;
    ExecuteAction(*hook);
    if (hook->IsSilent()) silent = true;
  }
  return silent;
}

}  // namespace kib
