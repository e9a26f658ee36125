#pragma once
// Small services the web elements share: local addresses, the open dialog,
// the text-size range, the window's sizes and the parent windows.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "elements/kib.h"

namespace kib::platform {
class NativeWindow;
class WebView;
}

namespace kib {

class TSKBuilder;
class TBControl;
class TBHooks;

// The data directory followed by the project-relative path ("help\a.htm"),
// with the path's letter case matched on disk when the file exists.
std::string LocalAddress(const TSKBuilder& window, std::string_view path);

// The main window's file-open dialog; nothing when the user cancels.
std::optional<std::string> ChooseFileToOpen(TSKBuilder& window);

// Text sizes run from 0 (smallest) to 4 (largest); a request outside is
// taken to the nearer end.
int ClampTextSize(int requested);

// The growth of the main window over the main dialog's background picture
// (none when the main dialog names no picture), as the main web measures it.
Size BackgroundGrowth(TSKBuilder& window);
// The growth over the skin bitmap that the window shows now.
Size SkinGrowth(TSKBuilder& window);
Size MainWindowSize(TSKBuilder& window);
// The main dialog's designed width and height.
Size DesignSize(TSKBuilder& window);

platform::NativeWindow* MainWindowOf(TSKBuilder& window);
// The window that a "Parent" value names: the main window ("Main Dialog"), a
// panel's window, or the window that holds a control named as parent (see
// TSKBuilder::FindParentControl).
platform::NativeWindow* FindParentWindow(TSKBuilder& window, const std::string& name);

// The block loop of the two web elements: "Object=Hooks" and
// "Object=Behaviour" open nested blocks, every other line is the view's own.
void LoadWebBlock(TBControl& view, const std::function<TBHooks&()>& hooks, const ProjectLines& lines, std::size_t& index,
                  LoadMode mode);

}  // namespace kib
