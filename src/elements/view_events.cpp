/*
 * Shared handlers take a browser's title, status, address and history events to the window's
 * hooks, labels, address boxes and buttons. The title and status handlers compare each text with a
 * last value that the caller keeps, so a repeated text reaches neither the hooks' title or status
 * runs nor the labels.
 */
#include "elements/view_events.h"

#include "elements/action.h"
#include "elements/builder.h"
#include "elements/button.h"
#include "elements/edit.h"
#include "elements/hooks.h"
#include "elements/label.h"

namespace kib {
namespace {

void SetLabelsOfStyle(TSKBuilder& window, std::string_view style, const std::string& text) {
  for (TBLabel* label : window.LabelsOfStyle(style)) label->set_text(text);
}

}  // namespace

void HandleTitleChange(TSKBuilder& window, TBHooks& hooks, SharedText& last_title,
                       const std::string& text) {
  // Set before the comparison, so the hooks see each repeated text as well.
  hooks.set_scanned_text(text);
  if (text == last_title) return;
  last_title = text;
  hooks.RunTitleHooks(text);
  SetLabelsOfStyle(window, "Page Title", text);
}

void HandleStatusTextChange(TSKBuilder& window, TBHooks& hooks, SharedText& last_status,
                            const std::string& text) {
  hooks.set_scanned_text(text);
  if (text == last_status) return;
  last_status = text;
  // The text is stored as the last status before the hooks run, so a repeat stays out of the
  // labels whatever the hooks returned.
  if (!hooks.RunStatusHooks(text)) SetLabelsOfStyle(window, "Status", text);
}

void UpdateAddressBoxes(TSKBuilder& window, const platform::WebView* browser,
                        const std::string& url) {
  if (browser == nullptr) return;
  for (TBEdit* edit : window.AddressBoxes()) {
    if (edit->linked_browser() != browser) continue;
    // Only a differing box is written, e.g. a box already showing the url keeps its text
    // untouched.
    if (edit->text() != url) edit->SetEditText(url);
  }
}

bool FocusFirstAddressBox(TSKBuilder& builder, const platform::NativeWindow* window) {
  const std::vector<TBEdit*> boxes = builder.AddressBoxes();
  for (TBEdit* edit : boxes) {
    // First pass: only boxes on `window`; a box whose TakeFocus fails is passed over for the next.
    if (edit->parent_window() == window && edit->TakeFocus()) return true;
  }
  // Second pass skips the boxes of the first, so no box is tried twice.
  for (TBEdit* edit : boxes) {
    if (edit->parent_window() != window && edit->TakeFocus()) return true;
  }
  return false;
}

void UpdateHistoryButtons(TSKBuilder& window, std::string_view target, int command, bool enabled) {
  std::string_view word;
  if (command == 1) word = "Forward";
  if (command == 2) word = "Back";
  // Any other command number leaves the word empty, e.g. command 3 changes no button.
  if (word.empty()) return;
  for (TBButton* button : window.ButtonsWithAction(target, word)) button->set_enabled(enabled);
}

}  // namespace kib
