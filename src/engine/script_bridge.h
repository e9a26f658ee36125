#pragma once
// The script bridge: what a page's window.external.SK2Command and
// SK2GetValue do. Both always act on the first main window of the process,
// whichever view's page called.

#include <string>
#include <string_view>
#include <vector>

#include "elements/page_privilege.h"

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

// Runs the text as an action of `window`, exactly as a button's action runs,
// with the privilege of the least trusted of `pages` (page_privilege.h): the
// addresses of the calling script's page and of every page that could have
// reached into it. Below project privilege, "Exec Program", script run in a
// view and local files outside the project are refused.
void SK2Command(TSKBuilder& window, const std::string& value,
                const std::vector<std::string>& pages);
// The text with its placeholders expanded (global variables, state,
// currentdir, Element.text, Element.url).
std::string SK2GetValue(TSKBuilder& window, const std::string& origin);

// The first main window of the process: the one the bridge acts on. Set by
// the first BrowserWindow and cleared when it goes.
TSKBuilder* FirstMainWindow();
void SetFirstMainWindow(TSKBuilder* window);

}  // namespace kib
