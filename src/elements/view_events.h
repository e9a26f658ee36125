#pragma once
// What the main view and the tool webs do alike with their browsers' title,
// status, address and history events: run the hooks and feed the labels,
// address boxes and history buttons of the window.

#include <string>
#include <string_view>

#include "base/shared_text.h"

namespace kib::platform {
class NativeWindow;
class WebView;
}

namespace kib {

class TSKBuilder;
class TBHooks;

// A title event: the hooks see every title; an unchanged title stops there;
// a new one runs the title hooks and goes to every "Page Title" label.
void HandleTitleChange(TSKBuilder& window, TBHooks& hooks, SharedText& last_title,
                       const std::string& text);
// A status event: as a title, but a silent status hook keeps the text out of
// the "Status" labels.
void HandleStatusTextChange(TSKBuilder& window, TBHooks& hooks, SharedText& last_status,
                            const std::string& text);
// Every address box linked to `browser` whose address differs gets `url`.
void UpdateAddressBoxes(TSKBuilder& window, const platform::WebView* browser,
                        const std::string& url);
// Ctrl+L pressed in `window`: the keyboard goes to the first address box on
// the screen in the project's order, one in `window` before any other.
// False when no address box is on the screen.
bool FocusFirstAddressBox(TSKBuilder& builder, const platform::NativeWindow* window);
// Command 1 (forward) or 2 (back): every button whose action has this target
// and the command "Forward" or "Back" is enabled or disabled.
void UpdateHistoryButtons(TSKBuilder& window, std::string_view target, int command, bool enabled);

}  // namespace kib#include "base/shared_text.h"

