#pragma once
// A web view. The core decides (hooks, policies, layout); the platform view
// renders and raises the events. Before-navigate is raised synchronously
// inside Navigate for navigations the core starts, and from the engine's
// request callback for navigations the engine starts (links, scripts, history,
// forms); the engine's own report of a navigation that Navigate started raises
// nothing more. Every handler runs on the UI thread; an error escaping a
// handler is reported by the platform and the view goes on.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/callback.h"
#include "base/error.h"
#include "base/geometry.h"

namespace kib::platform {

enum class DocumentCommand {
  Print,         // prints at once with the view's print settings (a dialog only without a printer)
  PrintPreview,  // the print preview
  PrintSetup,    // the print dialog, then printing
  PageSetup,     // paper, orientation and margins for the following prints
  Copy, Cut, Paste, SelectAll,
  Find,          // asks for a text and finds it in the page
  SaveAs,        // asks for a file name and saves the page
  Properties     // shows the page's title and address
};

enum class NewWindowDecision {
  Default,     // the platform opens the page in a plain browser window of its own
  Cancel,      // no window, nothing loads
  SameWindow,  // the page opens in this view instead (through Navigate)
  Allow        // the page opens in `NewWindowRequest::target` (Default when none is given)
};

class WebView;

// What a page asks of the window its view stands in. The handlers run on the
// UI thread.
struct WindowRequests {
  // Raised on the target view of NewWindowDecision::Allow: false when the
  // page asked for a pop-up window (window.open with a size or without tool
  // bar), true for any other new window. The engine reports tool bar wishes
  // only for new windows; the other decisions make no window of ours.
  Callback<void(bool shown)> on_tool_bar;
  // A page asked for full screen (on) or left it (off).
  Callback<void(bool on)> on_full_screen;
  // A page script moved or resized its window (window.moveTo, resizeTo, ...):
  // raised for each of left, top, width and height that differs from the
  // window's current value. Width and height are the page area's.
  Callback<void(int)> on_window_set_left;
  Callback<void(int)> on_window_set_top;
  Callback<void(int)> on_window_set_width;
  Callback<void(int)> on_window_set_height;
  // A page script called window.close(); the view itself stays.
  Callback<void()> on_close_query;
};

// A page asking for a new window: a link with a target or window.open.
struct NewWindowRequest {
  std::string url;              // what the new window is to show
  Rect geometry;                // the size and place script asked for; empty when none
  bool user_initiated = false;  // a click rather than a script on its own
  // A script window with features (a size, no tool bar): the page wants no
  // tool bar. Any other new window or tab wants one.
  bool pop_up = false;
  // For NewWindowDecision::Allow: the view (of a new main window) that takes
  // the page. It must stay alive; the handler sets it.
  WebView* target = nullptr;
};

// The target frame name that before-navigate gives for navigations inside a
// sub-frame. The engine doesn't tell a frame's name; what matters to callers
// is that it is not empty (the main frame is the empty name).
inline constexpr const char* kSubFrameTarget = "_frame";

class WebView {
 public:
  virtual ~WebView() = default;

  virtual void SetBounds(const Rect& bounds) = 0;  // in the parent's client coordinates
  virtual Rect bounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void BringToFront() = 0;

  // Raises on_before_navigate (empty target frame) before anything else; a
  // cancelled navigation never loads. An absolute local path becomes a file
  // URL; "javascript:" + script runs the script in the current page.
  virtual void Navigate(const std::string& address) = 0;
  // History navigations raise before-navigate from the engine.
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  // Navigate to the engine's home page ("about:blank": the elements send
  // "Homepage" to their own start page) and to a web search page.
  virtual void GoHome() = 0;
  virtual void GoSearch() = 0;
  virtual void Stop() = 0;
  // Reloads the page; a reload is no new navigation and raises nothing.
  virtual void Refresh() = 0;
  // The address of the page shown (the main frame's), empty before the first.
  virtual std::string LocationUrl() const = 0;
  // The title of the page shown (the address when the page has none).
  virtual std::string title() const = 0;
  // True once a document has been loaded.
  virtual bool HasDocument() const = 0;
  // Does nothing while no document is loaded.
  virtual void ExecDocumentCommand(DocumentCommand command) = 0;
  // Text and page size in percent of normal (25 to 500).
  virtual void SetZoomPercent(int percent) = 0;
  virtual int zoom_percent() const = 0;
  // The user agent of every view of the process, from the next request on.
  virtual void SetUserAgent(const std::string& user_agent) = 0;
  // Scroll bars of the pages of this view.
  virtual void SetScrollBars(bool on) = 0;
  // Whether other programs may find this view to show pages; kept for the
  // core's bookkeeping, it has no meaning to the desktop here.
  virtual void SetRegisterAsBrowser(bool on) = 0;
  // On: the view opens no new window whatever a page asks, and its pages'
  // window.open answers null, as for a blocked pop-up, rather than a window
  // that never comes.
  virtual void SetOpensNoWindows(bool on) { (void)on; }
  // The settings of the engine that a user may change (the zoom, whether
  // pages run scripts, clearing what browsing left behind), in a dialog. A
  // view without one refuses, and the command that asked does nothing.
  virtual void ShowOptions() { throw Error("this web view has no options dialog"); }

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
  // `target_frame` is empty for the main frame, kSubFrameTarget for sub-frames.
  Callback<void(const std::string& url, const std::string& target_frame, bool& cancel)>
      on_before_navigate;
  Callback<void(NewWindowRequest&, NewWindowDecision& decision)> on_new_window;
  Callback<void(const std::string&)> on_title_change;
  // The hovered link's address (empty when the pointer leaves it), and the
  // loading progress ("Opening page ...", "Done").
  Callback<void(const std::string&)> on_status_text_change;
  // Raised when going back or forward becomes possible or impossible (and
  // once for each at the first navigation).
  Callback<void(int command, bool enabled)> on_command_state_change;  // 1 forward, 2 back
  // The main frame has a new address (the navigation was committed).
  Callback<void()> on_navigate_complete;
  // The page has finished loading.
  Callback<void()> on_document_complete;
  // What pages ask of their window (see WindowRequests): kept apart and
  // made when first asked for, as only the views of main windows listen.
  WindowRequests& window_requests() {
    if (!window_requests_) window_requests_ = std::make_unique<WindowRequests>();
    return *window_requests_;
  }
  // None until window_requests() was called.
  const WindowRequests* window_requests_if_set() const { return window_requests_.get(); }

  // Who caused the event being raised now, read by its handlers. Empty for
  // the events a view raises inside the calls the core makes (Navigate,
  // GoBack, GoForward, GoHome, GoSearch) or for a user's own action outside
  // any page: the core knows who made that call. Otherwise the addresses of
  // every page that could have caused it, fixed when the engine asked: the
  // page shown and every frame it has held, the pages the view showed a
  // moment before (their last requests may still be arriving), and the pages
  // that opened its window. An empty address stands for a page that could
  // not be identified.
  virtual const std::vector<std::string>& event_cause() const { return event_cause_; }
  // Told by the core while it handles before-navigate for the main frame:
  // whether a web page took part in asking for that navigation. The view
  // then counts a web page among the causes of what the load that follows
  // raises (its status texts, the title it gets) until the load is over: a
  // page that sends a view somewhere chose what those events say.
  virtual void set_asked_by_web(bool web) { asked_by_web_ = web; }
  // window.external: SK2Command and SK2GetValue. `page_url` is the calling
  // page's (or frame's) address, or only its origin when the page's own
  // report of its address doesn't match the origin the engine vouches for.
  // For SK2Command, `pages` starts with that address and goes on with every
  // other page that could have reached the calling script: the frames above
  // it and the other frames of its origin in its window, and the pages that
  // opened its window; an empty address stands for one that could not be
  // read. A thrown kib::Error becomes a JavaScript Error with its message.
  Callback<void(const std::string& value, const std::vector<std::string>& pages)>
      on_external_command;
  Callback<std::string(const std::string& origin, const std::string& page_url)>
      on_external_get_value;

 protected:
  // What set_asked_by_web said last, for the view to take with its load.
  bool asked_by_web_ = false;

  // Sets event_cause() for the life of one raised event; nests.
  class CauseScope {
   public:
    CauseScope(WebView& view, std::vector<std::string> cause)
        : view_(view), previous_(std::exchange(view.event_cause_, std::move(cause))) {}
    ~CauseScope() { view_.event_cause_ = std::move(previous_); }
    CauseScope(const CauseScope&) = delete;
    CauseScope& operator=(const CauseScope&) = delete;

   private:
    WebView& view_;
    std::vector<std::string> previous_;
  };

 private:
  std::unique_ptr<WindowRequests> window_requests_;
  // Until a raise says otherwise, an event came from a page that could not
  // be identified.
  std::vector<std::string> event_cause_{std::string()};
};

}  // namespace kib::platform
