#pragma once
// The script bridge: what a page's window.external.SK2Command and
// SK2GetValue do. Both always act on the first main window of the process,
// whichever view's page called.

#include <string>
#include <string_view>

namespace kib {

class TSKBuilder;

// An SK2Command text cut into an action: the target before the first comma,
// the command before the next one, the rest as the parameter, each trimmed.
// The text after the first comma is cut to 1000 characters before it is split.
struct BridgeCommand {
  std::string target;
  std::string command;
  std::string parameter;
};
BridgeCommand SplitBridgeCommand(std::string_view value);

// True when `page_url` is a file below `data_dir` (a page of the project
// itself): only such pages may start programs through "Exec Program".
bool IsProjectPage(std::string_view page_url, std::string_view data_dir);

// Runs the text as an action of `window`, exactly as a button's action runs.
// "Exec Program" has no effect unless the calling page is a project page.
void SK2Command(TSKBuilder& window, const std::string& value, const std::string& page_url);
// The text with its placeholders expanded (global variables, state,
// currentdir, Element.text, Element.url).
std::string SK2GetValue(TSKBuilder& window, const std::string& origin);

// The first main window of the process: the one the bridge acts on. Set by
// the first BrowserWindow and cleared when it goes.
TSKBuilder* FirstMainWindow();
void SetFirstMainWindow(TSKBuilder* window);

}  // namespace kib
