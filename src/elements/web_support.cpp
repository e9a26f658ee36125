/*
 * Helpers shared by the web elements build local addresses, open the file dialog, clamp text
 * sizes, measure the main window against its design and background picture, find parent windows
 * and run the block loop of a web element. Each reads the builder's state and keeps none of its
 * own.
 */
#include "elements/web_support.h"

#include <algorithm>

#include "base/project_path.h"
#include "elements/behaviour.h"
#include "elements/builder.h"
#include "elements/control.h"
#include "elements/hooks.h"
#include "elements/main_dialog.h"
#include "elements/parent_window.h"
#include "graphics/bitmap32.h"
#include "graphics/bitmap_cache.h"
#include "platform/dialogs.h"
#include "platform/platform.h"
#include "platform/window.h"

namespace kib {

std::string LocalAddress(const TSKBuilder& window, std::string_view path) {
  // When no file is found on disk, the path is still joined to the data directory with its
  // separators normalized, so the address may name a missing file.
  if (auto found = ResolveProjectPath(window.data_dir(), path)) return found->string();
  return window.data_dir() + NormalizeSeparators(path);
}

std::optional<std::string> ChooseFileToOpen(TSKBuilder& window) {
  return window.platform().dialogs().OpenFile(
      "Open",
      "HTML-files|*.htm; *.html|Text-files|*.txt|JPEG-files|*.jpg; *.jpeg|GIF-files|*.gif|"
      "PNG-files|*.PNG|All files|*.*",
      "htm");
}

// E.g. a request of 7 gives 4 and -1 gives 0.
int ClampTextSize(int requested) { return std::clamp(requested, 0, 4); }

Size BackgroundGrowth(TSKBuilder& window) {
  const TBMainDialog& dialog = window.main_dialog();
  if (dialog.bitmap().empty()) return {};
  // Measured against the picture the main dialog names, not the one shown:
  // before a state has skinned the window it shows none, and the whole
  // window would count as growth.
  const TBitmap32& picture = window.bitmap_cache().FetchBitmap(dialog.bitmap());
  const Rect bounds = window.window().bounds();
  // E.g. an 800x600 window over a 640x480 picture grows by 160x120; a window smaller than the
  // picture gives negative growth.
  return {bounds.width - picture.width(), bounds.height - picture.height()};
}

Size SkinGrowth(TSKBuilder& window) {
  const Growth growth = window.main_dialog().WindowGrowth();
  return {growth.dx, growth.dy};
}

Size MainWindowSize(TSKBuilder& window) {
  platform::NativeWindow* native = MainWindowOf(window);
  if (native == nullptr) return {};
  const Rect bounds = native->bounds();
  return {bounds.width, bounds.height};
}

Size DesignSize(TSKBuilder& window) {
  return {window.main_dialog().width(), window.main_dialog().height()};
}

platform::NativeWindow* MainWindowOf(TSKBuilder& window) {
  return WindowOfElement(&window.main_dialog());
}

platform::NativeWindow* FindParentWindow(TSKBuilder& window, const std::string& name) {
  return window.FindParentControl(name);
}

void LoadWebBlock(TBControl& view, const std::function<TBHooks&()>& hooks, const ProjectLines& lines, std::size_t& index,
                  LoadMode mode) {
  // Steps past the block's opening line; on return index rests on the block's "end" line.
  ++index;
  while (lines.at(index) != "end") {
    const std::string_view line = lines.at(index);
    if (line == "Object=Hooks") {
      // `hooks` is called only when a Hooks block appears, so a view with no such block never has
      // its hooks requested here.
      hooks().LoadBlock(lines, index, mode);
    } else if (line == "Object=Behaviour") {
      view.behaviour().LoadBlock(lines, index, mode);
    } else {
      view.ApplyLine(lines, index, mode);
    }
    // Moves past the line just handled, or past the last line a nested block's loader left index
    // on.
    ++index;
  }
}

}  // namespace kib
