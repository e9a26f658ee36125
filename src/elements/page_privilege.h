#pragma once
// Who may do what. A run of actions has the privilege of the least trusted
// page that took part in asking for it: the page whose script called
// window.external and every page that could reach that script, or the page
// whose own event (a link it followed, a title it set) ran a hook. Only the
// project's own pages are trusted with what a web page must never do: start
// programs, run script in a view, open local files outside the project.
// Buttons, start-up and the author's own lists outside any such run keep full
// privilege.

#include <string>
#include <string_view>
#include <vector>

namespace kib {

namespace platform {
class WebView;
}

class TSKBuilder;

enum class PagePrivilege {
  Web,     // any page that is not the project's own: harmless commands only
  Project  // the author's own pages, buttons and hooks: every command
};

// True when `page_url` is a file below `data_dir` (a page of the project
// itself), compared by real location so that neither ".." nor a symbolic
// link leads out.
bool IsProjectPage(std::string_view page_url, std::string_view data_dir);

// Project when every page named is a project page (an empty list or an
// empty address, which stands for a page that could not be identified, is
// never trusted).
PagePrivilege PrivilegeOfPages(const std::vector<std::string>& pages, std::string_view data_dir);

// The privilege of the runs under way: Project outside every scope, else the
// lowest privilege of the scopes open now (a scope never raises privilege).
PagePrivilege CurrentPrivilege();

class ScopedPrivilege {
 public:
  explicit ScopedPrivilege(PagePrivilege privilege);
  ~ScopedPrivilege();
  ScopedPrivilege(const ScopedPrivilege&) = delete;
  ScopedPrivilege& operator=(const ScopedPrivilege&) = delete;

 private:
  PagePrivilege previous_;
};

// Throws kib::Error naming `what` when the current privilege is below
// Project.
void RequireProjectPrivilege(std::string_view what);

// Whether the current privilege may send a view to `address`: below Project
// only web addresses (http, https, mailto, about) and files below the data
// directory; never "javascript:" (script run in the view's page), other
// local files, or any other scheme.
bool NavigationAllowed(std::string_view address, std::string_view data_dir);

// The one road by which the core sends a view to an address: refuses what
// NavigationAllowed refuses (kib::Error), and marks the before-navigate
// event that the view raises inside as the core's own, so that its hooks run
// with the privilege of whoever asked for the navigation.
void NavigateView(platform::WebView& web, const std::string& address, const TSKBuilder& window);

// The privilege for running the hooks of an event a view raised: that of
// its cause as the view fixed it when the engine asked (WebView::event_cause),
// and never above the current one. Events raised inside the core's own calls
// (Navigate, GoBack, ...) have the privilege of whoever made the call.
PagePrivilege PageEventPrivilege(const platform::WebView& web, std::string_view data_dir);

// The gate every main-frame navigation of a view passes, whatever road it
// took (a link, a script, a history step, a new window opened in the same
// view, forwarding between views): NavigationAllowed under the current
// privilege; a refusal is told under --verbose.
bool GateNavigation(const std::string& address, const TSKBuilder& window);

}  // namespace kib
