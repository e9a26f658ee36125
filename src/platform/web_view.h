#pragma once
// A web view. The core decides (hooks, policies, layout); the platform view
// renders and raises the events. Before-navigate is raised synchronously
// inside Navigate for navigations the core starts, and from the engine's
// request callback for navigations the engine starts (links, scripts, history).

#include <functional>
#include <string>

#include "base/error.h"
#include "base/geometry.h"

namespace kib::platform {

// Print prints at once without a dialog; PrintSetup shows the print dialog
// first; Options is the browser's settings dialog.
enum class DocumentCommand {
  Print, PrintPreview, PageSetup, Copy, Cut, Paste, SelectAll, Find, SaveAs, Properties,
  PrintSetup, Options
};

enum class NewWindowDecision { Default, Cancel, SameWindow, Allow };

// What a script-opened window or a link with a target asks for.
struct NewWindowRequest {
  std::string url;
};

class WebView {
 public:
  virtual ~WebView() = default;

  virtual void SetBounds(const Rect& bounds) = 0;  // in the parent's client coordinates
  virtual Rect bounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void BringToFront() = 0;

  // Raises on_before_navigate before anything else; a cancelled navigation never loads.
  virtual void Navigate(const std::string& address) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void GoHome() = 0;
  virtual void GoSearch() = 0;
  virtual void Stop() = 0;
  virtual void Refresh() = 0;
  virtual std::string LocationUrl() const = 0;
  virtual bool HasDocument() const = 0;
  virtual void ExecDocumentCommand(DocumentCommand command) = 0;
  virtual void SetZoomPercent(int percent) = 0;
  virtual int zoom_percent() const = 0;
  virtual void SetUserAgent(const std::string& user_agent) = 0;
  virtual void SetScrollBars(bool on) = 0;
  virtual void SetRegisterAsBrowser(bool on) = 0;

  // The favourites: a pane beside the page (width 0 hides it), the dialog
  // that adds the current page, and the dialog that organises them. A view
  // without favourites refuses, and the command that asked does nothing.
  virtual void SetFavoritesPaneWidth(int width) {
    (void)width;
    throw Error("this web view has no favourites pane");
  }
  virtual void AddFavorite(const std::string& url, const std::string& title) {
    (void)url;
    (void)title;
    throw Error("this web view can't add favourites");
  }
  virtual void OrganizeFavorites() { throw Error("this web view can't organise favourites"); }

  // Events. The handlers run on the UI thread.
  std::function<void(const std::string& url, const std::string& target_frame, bool& cancel)>
      on_before_navigate;
  std::function<void(const NewWindowRequest&, NewWindowDecision& decision)> on_new_window;
  std::function<void(const std::string&)> on_title_change;
  std::function<void(const std::string&)> on_status_text_change;
  std::function<void(int command, bool enabled)> on_command_state_change;  // 1 forward, 2 back
  std::function<void()> on_navigate_complete;
  std::function<void()> on_document_complete;
  std::function<void(bool shown)> on_tool_bar;
  std::function<void(bool on)> on_full_screen;
  std::function<void(int)> on_window_set_left;
  std::function<void(int)> on_window_set_top;
  std::function<void(int)> on_window_set_width;
  std::function<void(int)> on_window_set_height;
  std::function<void()> on_close_query;
  // window.external: SK2Command and SK2GetValue; `page_url` is the calling page's address.
  // A thrown kib::Error becomes a JavaScript Error with its message.
  std::function<void(const std::string& value, const std::string& page_url)> on_external_command;
  std::function<std::string(const std::string& origin, const std::string& page_url)>
      on_external_get_value;
};

}  // namespace kib::platform
