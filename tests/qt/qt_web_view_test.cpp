// The web view on the real engine: before-navigate exactly once per
// navigation and from the right place, cancelling, history state, new-window
// policies, and what page scripts ask of their window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>

#include "qt/qt_favorites.h"
#include "qt_web_view_fixture.h"

namespace kib::qt::test {
namespace {

// Builds the smallest page with a title the fixture can wait for. The body is inserted as raw
// markup, so callers pass elements with ids that later scripts click.
std::string Page(const std::string& title, const std::string& body = "") {
  return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

TEST_F(WebViewTest, NavigateRaisesBeforeNavigateOnceInsideTheCall) {
  // Navigate gets a plain file path, yet the recorded event must carry the URL form that
  // pages_.Url gives. An empty frame marks the top-level frame.
  const std::string path = pages_.Write("a.html", Page("A"));
  view_->Navigate(path);
  // Raised synchronously, before Navigate returned.
  ASSERT_EQ(navigations_.size(), 1u);
  EXPECT_EQ(navigations_[0].url, pages_.Url("a.html"));
  EXPECT_EQ(navigations_[0].frame, "");
  ASSERT_TRUE(WaitForTitle("A"));
  ASSERT_TRUE(WaitFor([&] { return completes_ == 1; }));
  // Gives the engine time to deliver its own report of the same load; if the view forwarded that
  // report too, navigations_ would reach 2 here.
  Spin(300);
  // The engine's own report of the same navigation raised nothing more.
  EXPECT_EQ(navigations_.size(), 1u);
  EXPECT_EQ(view_->LocationUrl(), pages_.Url("a.html"));
  EXPECT_TRUE(view_->HasDocument());
  EXPECT_EQ(view_->title(), "A");
}

TEST_F(WebViewTest, CancelledNavigationNeverLoads) {
  pages_.Write("blocked.html", Page("Blocked"));
  const std::string allowed = pages_.Write("allowed.html", Page("Allowed"));
  // cancel_if_ decides per URL which before-navigate events are cancelled; here only the page
  // whose URL contains "blocked".
  cancel_if_ = [](const std::string& url) { return url.find("blocked") != std::string::npos; };
  view_->Navigate(pages_.Url("blocked.html"));
  // The event is raised synchronously even though the handler cancels it.
  EXPECT_EQ(navigations_.size(), 1u);
  ASSERT_TRUE(LoadAndWaitForTitle(allowed, "Allowed"));
  ASSERT_TRUE(WaitFor([&] { return completes_ > 0; }));
  Spin(300);
  // Exactly one completed load after settling proves that the blocked page never finished loading;
  // only the allowed one did.
  EXPECT_EQ(completes_, 1);
  EXPECT_EQ(view_->LocationUrl(), pages_.Url("allowed.html"));
  // Entry 0 is the cancelled blocked page, entry 1 the allowed page.
  ASSERT_EQ(navigations_.size(), 2u);
  EXPECT_EQ(navigations_[1].url, pages_.Url("allowed.html"));
}

TEST_F(WebViewTest, EngineStartedNavigationsRaiseFromTheEngine) {
  pages_.Write("target.html", Page("Target"));
  pages_.Write("frame.html", Page("Frame"));
  pages_.Write("no.html", Page("No"));
  const std::string start = pages_.Write(
      "start.html", Page("Start", "<a id=go href='target.html'>go</a><a id=no href='no.html'>no</a>"
                                  "<iframe src='frame.html'></iframe>"));
  cancel_if_ = [](const std::string& url) { return url.find("no.html") != std::string::npos; };
  ASSERT_TRUE(LoadAndWaitForTitle(start, "Start"));
  // The start page is raised first, from Navigate, so index 1 is the iframe's load, raised later
  // by the engine.
  ASSERT_TRUE(WaitFor([&] { return navigations_.size() >= 2; }));
  // The frame's navigation names a (non-empty) target frame.
  EXPECT_EQ(navigations_[1].url, pages_.Url("frame.html"));
  EXPECT_EQ(navigations_[1].frame, platform::kSubFrameTarget);

  // A cancelled link keeps the page.
  navigations_.clear();
  // Clicking inside the page starts the navigation from the engine rather than from Navigate, so
  // this exercises the engine-side raise.
  RunScript("document.getElementById('no').click(); 1");
  ASSERT_TRUE(WaitFor([&] { return navigations_.size() == 1; }));
  EXPECT_EQ(navigations_[0].url, pages_.Url("no.html"));
  // 500 ms gives a wrongly allowed load time to replace the title.
  Spin(500);
  EXPECT_EQ(title_, "Start");

  // An allowed link loads, raised exactly once.
  navigations_.clear();
  RunScript("document.getElementById('go').click(); 1");
  ASSERT_TRUE(WaitForTitle("Target"));
  // Spins before counting, so that a second report of the same link navigation would show up as
  // size 2.
  Spin(300);
  ASSERT_EQ(navigations_.size(), 1u);
  EXPECT_EQ(navigations_[0].url, pages_.Url("target.html"));
  EXPECT_EQ(navigations_[0].frame, "");

}

TEST_F(WebViewTest, HistoryIsRaisedFromTheEngineAndFollowedByCommandState) {
  const std::string first = pages_.Write("first.html", Page("First"));
  const std::string second = pages_.Write("second.html", Page("Second"));
  std::vector<std::pair<int, bool>> states;
  // Records every command-state change in order; the test then looks for specific pairs rather
  // than an exact sequence.
  view_->on_command_state_change = [&](int command, bool on) { states.emplace_back(command, on); };
  ASSERT_TRUE(LoadAndWaitForTitle(first, "First"));
  ASSERT_TRUE(LoadAndWaitForTitle(second, "Second"));
  // Command 2 turns on once the second load leaves a page to go back to. Waiting for that settled
  // state keeps earlier changes out of the states checked after GoBack.
  ASSERT_TRUE(WaitFor([&] { return !states.empty() && states.back() == std::make_pair(2, true); }));
  navigations_.clear();
  states.clear();
  // GoBack is carried out by the engine, yet before-navigate must still fire exactly once, with
  // the URL being returned to.
  view_->GoBack();
  ASSERT_TRUE(WaitForTitle("First"));
  ASSERT_EQ(navigations_.size(), 1u);
  EXPECT_EQ(navigations_[0].url, pages_.Url("first.html"));
  EXPECT_EQ(navigations_[0].frame, "");
  // After going back, command 1 must turn on and command 2 off, in whichever order they arrive.
  ASSERT_TRUE(WaitFor([&] { return states.size() >= 2; }));
  EXPECT_NE(std::find(states.begin(), states.end(), std::make_pair(1, true)), states.end());
  EXPECT_NE(std::find(states.begin(), states.end(), std::make_pair(2, false)), states.end());

  // A cancelled history navigation stays where it is.
  cancel_if_ = [](const std::string&) { return true; };
  navigations_.clear();
  // Even though it is cancelled, the forward step is reported with the URL it would have reached,
  // second.html.
  view_->GoForward();
  ASSERT_TRUE(WaitFor([&] { return navigations_.size() == 1; }));
  EXPECT_EQ(navigations_[0].url, pages_.Url("second.html"));
  Spin(500);
  EXPECT_EQ(title_, "First");
}

TEST_F(WebViewTest, ScriptNavigationCanBeCancelled) {
  pages_.Write("elsewhere.html", Page("Elsewhere"));
  const std::string start = pages_.Write("start.html", Page("Start"));
  ASSERT_TRUE(LoadAndWaitForTitle(start, "Start"));
  // Cancelling everything is switched on only after the start page has loaded; otherwise the start
  // page itself would be blocked.
  cancel_if_ = [](const std::string&) { return true; };
  navigations_.clear();
  // The relative href resolves against start.html, so the event carries the full URL of
  // elsewhere.html.
  RunScript("location.href = 'elsewhere.html'; 1");
  ASSERT_TRUE(WaitFor([&] { return navigations_.size() == 1; }));
  EXPECT_EQ(navigations_[0].url, pages_.Url("elsewhere.html"));
  Spin(500);
  EXPECT_EQ(title_, "Start");
}

TEST_F(WebViewTest, JavascriptAddressRunsInThePage) {
  const std::string start = pages_.Write("start.html", Page("Start"));
  ASSERT_TRUE(LoadAndWaitForTitle(start, "Start"));
  navigations_.clear();
  // A javascript: address reaches before-navigate unchanged and then runs in the current page. The
  // title changes while the location stays start.html.
  view_->Navigate("javascript:document.title = 'Changed'");
  ASSERT_EQ(navigations_.size(), 1u);
  EXPECT_EQ(navigations_[0].url, "javascript:document.title = 'Changed'");
  ASSERT_TRUE(WaitForTitle("Changed"));
  EXPECT_EQ(view_->LocationUrl(), pages_.Url("start.html"));
}

TEST_F(WebViewTest, NewWindowPolicies) {
  pages_.Write("popup.html", Page("Popup"));
  const std::string start = pages_.Write(
      "start.html", Page("Start", "<a id=pop href='popup.html' target='_blank'>pop</a>"));
  ASSERT_TRUE(LoadAndWaitForTitle(start, "Start"));

  std::vector<std::string> requests;
  // The handler captures decision by reference, so each later assignment changes how the next
  // request is answered without installing a new handler.
  platform::NewWindowDecision decision = platform::NewWindowDecision::Cancel;
  view_->on_new_window = [&](platform::NewWindowRequest& request, platform::NewWindowDecision& d) {
    requests.push_back(request.url);
    d = decision;
  };
  // Counts top-level widgets; a window opened by the engine or platform would raise this count.
  const auto top_levels = [] { return QApplication::topLevelWidgets().size(); };
  const auto before = top_levels();

  RunScript("document.getElementById('pop').click(); 1");
  ASSERT_TRUE(WaitFor([&] { return requests.size() == 1; }));
  EXPECT_EQ(requests[0], pages_.Url("popup.html"));
  Spin(500);
  EXPECT_EQ(title_, "Start");
  // Cancel leaves both the title and the number of top-level windows unchanged.
  EXPECT_EQ(top_levels(), before);

  // SameWindow loads the pop-up's URL in this view, so it is raised here as an ordinary
  // navigation.
  decision = platform::NewWindowDecision::SameWindow;
  navigations_.clear();
  RunScript("document.getElementById('pop').click(); 1");
  ASSERT_TRUE(WaitForTitle("Popup"));
  ASSERT_FALSE(navigations_.empty());
  EXPECT_EQ(navigations_[0].url, pages_.Url("popup.html"));
  EXPECT_EQ(top_levels(), before);

  // Allow with a target: the page opens in the given view.
  ASSERT_TRUE(LoadAndWaitForTitle(start, "Start"));
  // other_host parents the second view; both live on the stack until the end of the test.
  QWidget other_host;
  QtWebView other(&other_host);
  std::string other_title;
  other.on_title_change = [&](const std::string& t) { other_title = t; };
  decision = platform::NewWindowDecision::Allow;
  // The replacement handler no longer records URLs; it only points the request at other, which
  // then loads the page.
  view_->on_new_window = [&](platform::NewWindowRequest& request, platform::NewWindowDecision& d) {
    d = decision;
    request.target = &other;
  };
  std::vector<bool> tool_bars;
  // Tool bar wishes of the opened page are reported through the target view's window requests, in
  // order.
  other.window_requests().on_tool_bar = [&](bool shown) { tool_bars.push_back(shown); };
  RunScript("document.getElementById('pop').click(); 1");
  ASSERT_TRUE(WaitFor([&] { return other_title == "Popup"; }));
  EXPECT_EQ(title_, "Start");
  // A plain new window wants its tool bar; a script's pop-up (a size, no
  // tool bar) tells its window that it wants none.
  EXPECT_EQ(tool_bars, std::vector<bool>{true});
  // Every pop-up load has the title "Popup", so other_title is cleared for WaitFor to see the next
  // one.
  other_title.clear();
  RunScript("window.open('popup.html?2', 'small', 'width=300,height=200,toolbar=no'); 1");
  ASSERT_TRUE(WaitFor([&] { return other_title == "Popup"; }));
  EXPECT_EQ(tool_bars, (std::vector<bool>{true, false}));
  other_title.clear();
  RunScript("window.open('popup.html?3', 'plain'); 1");
  ASSERT_TRUE(WaitFor([&] { return other_title == "Popup"; }));
  EXPECT_EQ(tool_bars, (std::vector<bool>{true, false, true}));

  // Left to the platform: a plain browser window of its own shows the page.
  view_->on_new_window = nullptr;
  // With no handler installed, the platform opens the page itself.
  RunScript("document.getElementById('pop').click(); 1");
  QWidget* plain = nullptr;
  // Searches all visible top-level widgets for one showing the pop-up's title.
  ASSERT_TRUE(WaitFor([&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle() == "Popup") plain = w;
    return plain != nullptr;
  }));
  EXPECT_EQ(title_, "Start");
  // Closes the platform's window so it does not outlive the test.
  plain->close();
}

TEST_F(WebViewTest, PageScriptsAskTheirWindowToCloseMoveAndResize) {
  const std::string start = pages_.Write("start.html", Page("Start"));
  int close_queries = 0;
  view_->window_requests().on_close_query = [&] { ++close_queries; };
  ASSERT_TRUE(LoadAndWaitForTitle(start, "Start"));
  RunScript("window.close(); 1");
  ASSERT_TRUE(WaitFor([&] { return close_queries == 1; }));
  // window.close only asks the host; the page stays loaded.
  EXPECT_EQ(view_->LocationUrl(), pages_.Url("start.html"));

  std::vector<std::string> requests;
  view_->window_requests().on_window_set_left = [&](int v) { requests.push_back("left " + std::to_string(v)); };
  view_->window_requests().on_window_set_top = [&](int v) { requests.push_back("top " + std::to_string(v)); };
  view_->window_requests().on_window_set_width = [&](int v) { requests.push_back("width " + std::to_string(v)); };
  view_->window_requests().on_window_set_height = [&](int v) { requests.push_back("height " + std::to_string(v)); };
  RunScript("window.moveTo(50, 60); 1");
  // moveTo raises left and then top as two separate requests; the timeout is 5000 ms.
  ASSERT_TRUE(WaitFor([&] { return requests.size() >= 2; }, 5000));
  EXPECT_EQ(requests, (std::vector<std::string>{"left 50", "top 60"}));
  requests.clear();
  RunScript("window.resizeTo(500, 300); 1");
  ASSERT_TRUE(WaitFor([&] { return requests.size() >= 2; }, 5000));
  EXPECT_EQ(requests, (std::vector<std::string>{"width 500", "height 300"}));
  // Relative forms count from the page area's size; unchanged values raise nothing.
  requests.clear();
  // The page area is 640 wide, as the favorites test's bounds show, so resizeBy(10, 0) asks for
  // 650. The zero height change and moveBy(0, 0) raise nothing.
  RunScript("window.resizeBy(10, 0); window.moveBy(0, 0); 1");
  ASSERT_TRUE(WaitFor([&] { return !requests.empty(); }, 5000));
  // Waits a little longer so that any late extra request would show up in the comparison.
  Spin(200);
  EXPECT_EQ(requests, (std::vector<std::string>{"width 650"}));
}

TEST_F(WebViewTest, FavoritesPaneListsShortcutsAndOpensThemHere) {
  QTemporaryDir data;
  ::setenv("XDG_DATA_HOME", data.path().toLocal8Bit().constData(), 1);
  // The data directory is new and empty, so the pane should list exactly the one shortcut written
  // here.
  const std::string page = pages_.Write("fav.html", Page("Fav"));
  ASSERT_TRUE(WriteFavorite(FavoritesFolder(), "My page", pages_.Url("fav.html")));
  // A pane 150 wide takes the left of the 640 x 480 view, and the page gets the remaining 640 -
  // 150 = 490. The view's own bounds stay unchanged.
  view_->SetFavoritesPaneWidth(150);
  QListWidget* pane = view_->favorites_pane();
  EXPECT_TRUE(pane->isVisible());
  EXPECT_EQ(pane->geometry(), QRect(0, 0, 150, 480));
  EXPECT_EQ(view_->view()->geometry(), QRect(150, 0, 490, 480));
  EXPECT_EQ(view_->bounds(), (Rect{0, 0, 640, 480}));
  ASSERT_EQ(pane->count(), 1);
  EXPECT_EQ(pane->item(0)->text().toStdString(), "My page");
  // Emitting itemClicked acts as a user click; the navigation must be raised before emit returns.
  emit pane->itemClicked(pane->item(0));
  ASSERT_EQ(navigations_.size(), 1u);
  EXPECT_EQ(navigations_[0].url, pages_.Url("fav.html"));
  ASSERT_TRUE(WaitForTitle("Fav"));
  // Width 0 hides the pane and gives the page the full width again.
  view_->SetFavoritesPaneWidth(0);
  EXPECT_FALSE(pane->isVisible());
  EXPECT_EQ(view_->view()->geometry(), QRect(0, 0, 640, 480));
  ::unsetenv("XDG_DATA_HOME");
}

TEST_F(WebViewTest, ZoomAndScrollBarSettings) {
  // The percentage maps to a zoom factor of percent / 100, so 150 gives 1.5.
  view_->SetZoomPercent(150);
  EXPECT_EQ(view_->zoom_percent(), 150);
  EXPECT_DOUBLE_EQ(view_->page()->zoomFactor(), 1.5);
  // 1000 is clamped to 500, the upper bound.
  view_->SetZoomPercent(1000);
  EXPECT_EQ(view_->zoom_percent(), 500);
  view_->SetScrollBars(false);
  EXPECT_FALSE(view_->page()->settings()->testAttribute(QWebEngineSettings::ShowScrollBars));
}

// A view that opens no windows: its pages (and their frames) get null from
// window.open, as from a blocked pop-up, and the view hears of no request.
TEST_F(WebViewTest, AViewThatOpensNoWindowsGivesPagesNullFromWindowOpen) {
  // Switched on before the first load, so the start page and its frame are covered from the
  // beginning.
  view_->SetOpensNoWindows(true);
  pages_.Write("inner.html", Page("Inner"));
  const std::string start =
      pages_.Write("start.html", Page("Start", "<iframe id=f src='inner.html'></iframe>"));
  std::vector<std::string> requests;
  view_->on_new_window = [&](platform::NewWindowRequest& request, platform::NewWindowDecision& decision) {
    requests.push_back(request.url);
    decision = platform::NewWindowDecision::Cancel;
  };
  ASSERT_TRUE(LoadAndWaitForTitle(start, "Start"));
  // Waits until the iframe has loaded by reading its document's title from the top page.
  ASSERT_TRUE(WaitFor([&] { return RunScript("document.getElementById('f').contentDocument.title") == "Inner"; }));
  // String() turns the null result into the text "null"; both the top window and the frame's
  // window must get null.
  EXPECT_EQ(RunScript("String(window.open('inner.html?1'))"), "null");
  EXPECT_EQ(RunScript("String(document.getElementById('f').contentWindow.open('inner.html?2'))"), "null");
  Spin(300);
  // The handler never ran, so no request reached the view.
  EXPECT_TRUE(requests.empty());

  // Switched off, window.open is the engine's again (from the next page on).
  view_->SetOpensNoWindows(false);
  const std::string again = pages_.Write("again.html", Page("Again"));
  // A new page is loaded because the setting takes effect from the next page on.
  ASSERT_TRUE(LoadAndWaitForTitle(again, "Again"));
  // This time window.open returns a window object. The request is still recorded, even though the
  // handler cancels it.
  EXPECT_EQ(RunScript("String(window.open('inner.html?3') === null)"), "false");
  ASSERT_TRUE(WaitFor([&] { return requests.size() == 1; }));
}

}  // namespace
}  // namespace kib::qt::test
