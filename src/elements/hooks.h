#pragma once
// TBHooks: the navigation hooks of one web view. Each hook pairs a pattern
// with an action; the view's event handlers run the hooks whose source and
// pattern fit the event.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/shared_text.h"
#include "elements/kib.h"

namespace kib {

class TBHookAction;

class TBHooks : public TBKib {
 public:
  using TBKib::TBKib;

  // Entered on the "Object=Hooks" line. "Hook=pattern" starts a hook; the
  // line after it is the hook action's opening line and is never read.
  void LoadBlock(const ProjectLines& lines, std::size_t& index, LoadMode mode) override;
  std::string_view TypeName() const override { return "Hooks"; }

  // Before-navigate: every matching address hook runs, in file order, and
  // the last one to match decides `cancel`. Nothing runs (only the scanned
  // text changes) while the owner requests its start pages.
  void RunUrlHooks(const std::string& address, bool& cancel);
  void RunTitleHooks(const std::string& title);
  // True when a matching hook asks to keep the text out of the status labels.
  bool RunStatusHooks(const std::string& text);

  const std::string& scanned_text() const { return scanned_text_; }
  void set_scanned_text(std::string text) { scanned_text_ = std::move(text); }
  // Each pattern with its action; the patterns lie in the main window's arena.
  const std::vector<std::pair<std::string_view, TBHookAction*>>& hooks() const { return hooks_; }

 private:
  std::vector<std::pair<std::string_view, TBHookAction*>> hooks_;
  SharedText scanned_text_;
};

}  // namespace kib
