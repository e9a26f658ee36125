/*
 * Simulates a browser control with no network. Every navigation passes through
 * RaiseBeforeNavigate, which lists the request and lets on_before_navigate cancel it. Unless
 * cancelled, it then goes through Load or a history move into Show, which sets the position, logs
 * the load and raises the command-state and complete handlers. All that tests read back, history
 * included, lives in a Records block that mutable_records makes lazily; until then records() hands
 * out a shared empty one. Navigate and the history, home and search calls run under a CauseScope
 * with an empty list, while the link, title, status and new-window simulations run under one built
 * from PageCause.
 */
#include "headless/headless_web_view.h"

#include "headless/headless_platform.h"
#include "headless/headless_window.h"

namespace kib::platform {

HeadlessWebView::HeadlessWebView(HeadlessPlatform& platform, HeadlessId id, NativeWindow& parent)
    : platform_(platform), parent_(parent), id_(id) {}

HeadlessWebView::~HeadlessWebView() { platform_.Forget(this); }

// Reading never allocates: until the first record a static empty Records stands in, so an
// untouched view reports empty lists, zero counts, position 0 and no title.
const HeadlessWebView::Records& HeadlessWebView::records() const {
  static const Records kNone;
  return records_ ? *records_ : kNone;
}

HeadlessWebView::Records& HeadlessWebView::mutable_records() {
  // This is the only place Records is made, and every writing path goes through it.
  if (!records_) records_ = std::make_unique<Records>();
  return *records_;
}

void HeadlessWebView::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  if (platform_.recording_calls()) platform_.Record(id_ + " SetBounds " + ToString(bounds));
}

void HeadlessWebView::SetVisible(bool visible) {
  visible_ = visible;
  if (platform_.recording_calls()) platform_.Record(id_ + (visible ? " Show" : " Hide"));
}

void HeadlessWebView::BringToFront() {
  stack_order_ = platform_.NextStackOrder();
  if (platform_.recording_calls()) platform_.Record(id_ + " BringToFront");
}

bool HeadlessWebView::Load(const std::string& url, const std::string& target_frame) {
  const bool cancel = RaiseBeforeNavigate(url, target_frame);
  // A cancelled load leaves history, position and loaded untouched; only the request, marked
  // cancelled, and the log line remain.
  if (cancel) {
    if (platform_.recording_calls()) platform_.Record(id_ + " Cancelled " + url);
    return false;
  }
  Records& records = mutable_records();
  // Forward entries are dropped: with history [a, b, c] at position 0 after two GoBack calls,
  // loading d resizes to [a] and pushes d, giving [a, d] at position 1. The empty check keeps
  // resize(position + 1) from adding an empty entry to an empty history.
  if (!records.history.empty()) records.history.resize(records.position + 1);
  records.history.push_back(url);
  Show(records.history.size() - 1);
  return true;
}

bool HeadlessWebView::RaiseBeforeNavigate(const std::string& url, const std::string& target_frame) {
  // The request is listed before the handlers run, so that navigations they
  // start themselves come after it.
  std::vector<Request>& requests = mutable_records().requests;
  const std::size_t index = requests.size();
  requests.push_back({url, target_frame, false});
  // The flag starts false, so with no handler, or one that leaves it alone, the navigation goes
  // on.
  bool cancel = false;
  if (on_before_navigate) on_before_navigate(url, target_frame, cancel);
  // The handlers may have added requests of their own: the list may have moved.
  mutable_records().requests[index].cancelled = cancel;
  return cancel;
}

void HeadlessWebView::SetFavoritesPaneWidth(int width) {
  mutable_records().favorites_width = width;
  if (platform_.recording_calls()) platform_.Record(id_ + " FavoritesPane " + std::to_string(width));
}

void HeadlessWebView::AddFavorite(const std::string& url, const std::string& title) {
  mutable_records().favorites_added.push_back({url, title});
  if (platform_.recording_calls()) platform_.Record(id_ + " AddFavorite " + url);
}

void HeadlessWebView::OrganizeFavorites() {
  ++mutable_records().organize_favorites_count;
  if (platform_.recording_calls()) platform_.Record(id_ + " OrganizeFavorites");
}

void HeadlessWebView::Show(std::size_t history_index) {
  Records& records = mutable_records();
  // Only the position moves; the history is kept, so GoBack and GoForward can reuse it. Each call
  // appends to loaded, so a page revisited through history appears there again.
  records.position = history_index;
  records.loaded.push_back(records.history[history_index]);
  if (platform_.recording_calls()) platform_.Record(id_ + " Load " + records.history[history_index]);
  if (on_command_state_change) {
    // Handler 1 gets whether a later entry exists, handler 2 whether an earlier one does: index 1
    // of three entries passes true to both, index 0 of one entry false to both.
    on_command_state_change(1, history_index + 1 < records.history.size());
    on_command_state_change(2, history_index > 0);
  }
  // With complete_loads false the load stops after the command states.
  if (complete_loads) {
    if (on_navigate_complete) on_navigate_complete();
    if (on_document_complete) on_document_complete();
  }
}

void HeadlessWebView::Navigate(const std::string& address) {
  CauseScope cause(*this, {});
  // Listed before Load, so addresses a handler cancels still appear in navigate_calls.
  mutable_records().navigate_calls.push_back(address);
  if (platform_.recording_calls()) platform_.Record(id_ + " Navigate " + address);
  Load(address, "");
}

void HeadlessWebView::GoBack() {
  CauseScope cause(*this, {});
  // Logged even when there is nothing earlier and nothing else happens.
  if (platform_.recording_calls()) platform_.Record(id_ + " GoBack");
  const std::vector<std::string>& history = records().history;
  const std::size_t position = records().position;
  if (position == 0 || history.empty()) return;
  // Going back raises before-navigate again for the earlier entry and moves the position only if
  // it is not cancelled; forward entries stay in the history.
  if (!RaiseBeforeNavigate(history[position - 1], "")) Show(position - 1);
}

void HeadlessWebView::GoForward() {
  CauseScope cause(*this, {});
  if (platform_.recording_calls()) platform_.Record(id_ + " GoForward");
  const std::vector<std::string>& history = records().history;
  const std::size_t position = records().position;
  // With three entries at position 2 there is nothing later, so only the log line remains.
  if (history.empty() || position + 1 >= history.size()) return;
  if (!RaiseBeforeNavigate(history[position + 1], "")) Show(position + 1);
}

void HeadlessWebView::GoHome() {
  CauseScope cause(*this, {});
  if (platform_.recording_calls()) platform_.Record(id_ + " GoHome");
  // Goes through Load, so the home address drops forward entries like any new address, but it is
  // not added to navigate_calls.
  Load(home_page, "");
}

// Only logged.
void HeadlessWebView::ShowOptions() {
  if (platform_.recording_calls()) platform_.Record(id_ + " ShowOptions");
}

void HeadlessWebView::GoSearch() {
  CauseScope cause(*this, {});
  if (platform_.recording_calls()) platform_.Record(id_ + " GoSearch");
  Load(search_page, "");
}

void HeadlessWebView::Stop() {
  // Stop and Refresh only count and log; neither touches history, loaded or the handlers.
  ++mutable_records().stop_count;
  if (platform_.recording_calls()) platform_.Record(id_ + " Stop");
}

void HeadlessWebView::Refresh() {
  ++mutable_records().refresh_count;
  if (platform_.recording_calls()) platform_.Record(id_ + " Refresh");
}

std::vector<std::string> HeadlessWebView::PageCause() const {
  // The simulated page has no frames: the page shown, or one that could not
  // be identified before the first.
  return {LocationUrl()};
}

std::string HeadlessWebView::LocationUrl() const {
  const Records& shown = records();
  // The entry at the current position, which GoBack and GoForward move; empty before the first
  // load.
  return shown.history.empty() ? std::string() : shown.history[shown.position];
}

void HeadlessWebView::ExecDocumentCommand(DocumentCommand command) {
  mutable_records().document_commands.push_back(command);
  if (platform_.recording_calls()) platform_.Record(id_ + " DocumentCommand " + std::to_string(static_cast<int>(command)));
}

void HeadlessWebView::SetZoomPercent(int percent) {
  // Stored as given, with no range enforced.
  zoom_percent_ = percent;
  if (platform_.recording_calls()) platform_.Record(id_ + " Zoom " + std::to_string(percent));
}

void HeadlessWebView::SetUserAgent(const std::string& user_agent) {
  mutable_records().user_agent = user_agent;
  if (platform_.recording_calls()) platform_.Record(id_ + " UserAgent " + user_agent);
}

void HeadlessWebView::SetScrollBars(bool on) {
  scroll_bars_ = on;
  if (platform_.recording_calls()) platform_.Record(id_ + (on ? " ScrollBars" : " NoScrollBars"));
}

void HeadlessWebView::SetRegisterAsBrowser(bool on) {
  register_as_browser_ = on;
  if (platform_.recording_calls()) platform_.Record(id_ + (on ? " RegisterAsBrowser" : " NoRegisterAsBrowser"));
}

void HeadlessWebView::SimulateLinkClick(const std::string& url, const std::string& target_frame) {
  // The cause is taken before Load, so it names the page the link was on, not the one it leads to.
  CauseScope cause(*this, PageCause());
  Load(url, target_frame);
}

void HeadlessWebView::SimulateTitle(const std::string& title) {
  // Stored before the handler runs, so title() already returns the new title inside
  // on_title_change.
  mutable_records().title = title;
  CauseScope cause(*this, PageCause());
  if (on_title_change) on_title_change(title);
}

void HeadlessWebView::SimulateStatusText(const std::string& text) {
  CauseScope cause(*this, PageCause());
  if (on_status_text_change) on_status_text_change(text);
}

NewWindowDecision HeadlessWebView::SimulateNewWindow(const std::string& url) {
  NewWindowDecision decision = NewWindowDecision::Default;
  NewWindowRequest request{url};
  {
    // The scope closes before the page opens, so the navigation below runs only under Navigate's
    // own empty scope.
    CauseScope cause(*this, PageCause());
    if (on_new_window) on_new_window(request, decision);
  }
  // The page opens where the decision says, as the engine would open it.
  if (decision == NewWindowDecision::SameWindow) Navigate(url);
  // Allow opens in the view the handler set in request.target; without one, as with Default,
  // nothing opens and only the decision is returned.
  if (decision == NewWindowDecision::Allow && request.target != nullptr) {
    request.target->Navigate(url);
  }
  return decision;
}

void HeadlessWebView::SimulateExternalCommand(const std::string& value, const std::string& page_url) {
  // Wraps the single page into the list form.
  SimulateExternalCommand(value, std::vector<std::string>{page_url});
}

void HeadlessWebView::SimulateExternalCommand(const std::string& value,
                                          const std::vector<std::string>& pages) {
  if (on_external_command) on_external_command(value, pages);
}

std::string HeadlessWebView::SimulateExternalGetValue(const std::string& origin,
                                                  const std::string& page_url) {
  // With no handler the page reads an empty string.
  return on_external_get_value ? on_external_get_value(origin, page_url) : std::string();
}

}  // namespace kib::platform
