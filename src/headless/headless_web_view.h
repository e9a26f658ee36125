#pragma once
// A headless web view with a history. Navigations load at once (no network):
// before-navigate, then, unless cancelled, the new address, the command
// states, navigate-complete and document-complete. Tests play the page's part
// through the Simulate... calls.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/shared_text.h"
#include "headless/headless_id.h"
#include "platform/web_view.h"

namespace kib::platform {

class HeadlessPlatform;
class NativeWindow;

class HeadlessWebView : public WebView {
 public:
  HeadlessWebView(HeadlessPlatform& platform, HeadlessId id, NativeWindow& parent);
  ~HeadlessWebView() override;

  void SetBounds(const Rect& bounds) override;
  Rect bounds() const override { return bounds_; }
  void SetVisible(bool visible) override;
  bool visible() const override { return visible_; }
  void BringToFront() override;

  void Navigate(const std::string& address) override;
  void GoBack() override;
  void GoForward() override;
  void GoHome() override;
  void GoSearch() override;
  void Stop() override;
  void Refresh() override;
  std::string LocationUrl() const override;
  std::string title() const override { return records().title; }
  bool HasDocument() const override { return !records().history.empty(); }
  void ExecDocumentCommand(DocumentCommand command) override;
  void SetZoomPercent(int percent) override;
  int zoom_percent() const override { return zoom_percent_; }
  void SetUserAgent(const std::string& user_agent) override;
  void SetScrollBars(bool on) override;
  void SetOpensNoWindows(bool on) override { opens_no_windows_ = on; }
  void ShowOptions() override;
  void SetRegisterAsBrowser(bool on) override;
  void SetFavoritesPaneWidth(int width) override;
  void AddFavorite(const std::string& url, const std::string& title) override;
  void OrganizeFavorites() override;

  // The page's side: a navigation the engine starts (link, script, form),
  // which raises before-navigate from the engine and loads unless cancelled;
  // title and status changes; a script opening a window; script-bridge calls.
  // What the simulated page does is caused by the page shown.
  std::vector<std::string> PageCause() const;
  void SimulateLinkClick(const std::string& url, const std::string& target_frame = "");
  void SimulateTitle(const std::string& title);
  void SimulateStatusText(const std::string& text);
  NewWindowDecision SimulateNewWindow(const std::string& url);
  // A call from a page alone in its window; the second form names every page
  // that took part, the calling one first.
  void SimulateExternalCommand(const std::string& value, const std::string& page_url);
  void SimulateExternalCommand(const std::string& value, const std::vector<std::string>& pages);
  std::string SimulateExternalGetValue(const std::string& origin, const std::string& page_url);

  std::string id() const { return id_; }
  NativeWindow& parent() const { return parent_; }
  // Every address handed to Navigate, cancelled ones included.
  const std::vector<std::string>& navigate_calls() const { return records().navigate_calls; }
  // Every navigation that raised before-navigate (Navigate, links, history,
  // home and search) and whether a handler cancelled it.
  struct Request {
    std::string url;
    std::string target_frame;
    bool cancelled = false;
  };
  const std::vector<Request>& requests() const { return records().requests; }
  int favorites_width() const { return records().favorites_width; }
  // Address and title of every page added to the favourites.
  const std::vector<std::pair<std::string, std::string>>& favorites_added() const {
    return records().favorites_added;
  }
  int organize_favorites_count() const { return records().organize_favorites_count; }
  // Every address that was loaded, in order.
  const std::vector<std::string>& loaded() const { return records().loaded; }
  const std::vector<DocumentCommand>& document_commands() const { return records().document_commands; }
  const std::string& user_agent() const { return records().user_agent; }
  bool scroll_bars() const { return scroll_bars_; }
  bool opens_no_windows() const { return opens_no_windows_; }
  bool register_as_browser() const { return register_as_browser_; }
  int stop_count() const { return records().stop_count; }
  int refresh_count() const { return records().refresh_count; }
  std::uint32_t stack_order() const { return stack_order_; }

  // Where GoHome and GoSearch lead.
  SharedText home_page = "about:home";
  SharedText search_page = "about:search";

 private:
  // What the view was asked and did, for tests to read, and its history:
  // kept apart and made at the first record, so that the thousands of views
  // of a large project checked headless, which navigate nowhere, hold none of it.
  struct Records {
    std::vector<std::string> navigate_calls;
    std::vector<Request> requests;
    int favorites_width = 0;
    std::vector<std::pair<std::string, std::string>> favorites_added;
    int organize_favorites_count = 0;
    std::vector<std::string> loaded;
    std::vector<DocumentCommand> document_commands;
    std::string user_agent;
    int stop_count = 0;
    int refresh_count = 0;
    // The pages loaded, back to front, and the one shown; the last simulated title.
    std::vector<std::string> history;
    std::size_t position = 0;
    SharedText title;
  };
  const Records& records() const;
  Records& mutable_records();

  // Raises before-navigate; loads the address unless a handler cancels.
  bool Load(const std::string& url, const std::string& target_frame);
  // Lists the request and raises before-navigate; true when it was cancelled.
  bool RaiseBeforeNavigate(const std::string& url, const std::string& target_frame);
  void Show(std::size_t history_index);

  HeadlessPlatform& platform_;
  NativeWindow& parent_;
  Rect bounds_;
  std::unique_ptr<Records> records_;
  std::uint32_t stack_order_ = 0;
  // (Numbers and flags side by side: no padding between them.)
  HeadlessId id_;
  int zoom_percent_ = 100;
  bool visible_ = true;
  bool scroll_bars_ = true;
  bool opens_no_windows_ = false;
  bool register_as_browser_ = false;

 public:
  // Whether a load goes on to the complete events (tests set it false to stop
  // there). Last, beside the other flags.
  bool complete_loads = true;
};

}  // namespace kib::platform
