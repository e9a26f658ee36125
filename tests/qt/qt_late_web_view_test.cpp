// The late web view: made while the engine is held (the skin shows first),
// it answers and raises as the engine's view would, and once the engine is
// there its engine view does what was asked, in order, without asking the
// project a second time.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "qt/qt_late_web_view.h"
#include "qt_test_support.h"

namespace kib::qt::test {
namespace {

std::string Page(const std::string& title, const std::string& body = "") {
  return "<html><head><title>" + title + "</title></head><body>" + body + "</body></html>";
}

class LateWebViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display (scripts/test runs these under Xvfb)";
    host_ = std::make_unique<QWidget>();
    host_->setGeometry(900, 450, 640, 480);
    host_->show();
  }
  void TearDown() override {
    ReleaseWebEngine();  // a failed test leaves nothing held for the next
    host_.reset();
  }

  // A late view whose before-navigates are recorded (and cancelled for
  // addresses that contain "blocked").
  std::unique_ptr<LateWebView> MakeView(std::vector<std::string>& asked, std::string& title) {
    auto view = std::make_unique<LateWebView>(host_.get());
    view->on_before_navigate = [&asked](const std::string& url, const std::string&, bool& cancel) {
      asked.push_back(url);
      cancel = url.find("blocked") != std::string::npos;
    };
    view->on_title_change = [&title](const std::string& text) { title = text; };
    return view;
  }

  PageDir pages_;
  std::unique_ptr<QWidget> host_;
};

TEST_F(LateWebViewTest, AsksAtOnceAndLoadsOnceTheEngineIsThere) {
  pages_.Write("blocked.html", Page("Blocked"));
  const std::string first = pages_.Write("first.html", Page("First"));
  const std::string second = pages_.Write("second.html", Page("Second"));
  HoldWebEngine();
  std::vector<std::string> asked;
  std::string title;
  auto view = MakeView(asked, title);
  view->SetBounds({10, 20, 300, 200});
  view->Navigate(first);
  view->Navigate(pages_.Url("blocked.html"));
  view->Navigate(second);
  view->SetZoomPercent(150);

  // Asked in the call, as the engine's view asks; nothing loads yet, and the
  // view answers as one without a page.
  EXPECT_EQ(asked, (std::vector<std::string>{pages_.Url("first.html"), pages_.Url("blocked.html"),
                                             pages_.Url("second.html")}));
  EXPECT_EQ(view->engine_view(), nullptr);
  EXPECT_FALSE(view->HasDocument());
  EXPECT_EQ(view->LocationUrl(), "");
  EXPECT_EQ(view->zoom_percent(), 150);
  EXPECT_EQ(view->bounds(), (Rect{10, 20, 300, 200}));

  ReleaseWebEngine();
  ASSERT_NE(view->engine_view(), nullptr);
  // The navigations run in order: the last allowed one is what shows; the
  // cancelled one never loads. None was asked about again.
  ASSERT_TRUE(WaitFor([&] { return title == "Second"; }));
  Spin(300);
  EXPECT_EQ(title, "Second");
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(view->LocationUrl(), pages_.Url("second.html"));
  EXPECT_TRUE(view->HasDocument());
  EXPECT_EQ(view->zoom_percent(), 150);
  // The engine's view fills the late view's place.
  EXPECT_EQ(view->engine_view()->bounds(), (Rect{0, 0, 300, 200}));
  view->SetBounds({0, 0, 320, 240});
  EXPECT_EQ(view->engine_view()->bounds(), (Rect{0, 0, 320, 240}));

  // After the release, navigations are the engine view's own: asked once.
  asked.clear();
  view->Navigate(first);
  ASSERT_TRUE(WaitFor([&] { return title == "First"; }));
  EXPECT_EQ(asked, std::vector<std::string>{pages_.Url("first.html")});
}

TEST_F(LateWebViewTest, AViewGoneBeforeTheReleaseIsSkipped) {
  const std::string page = pages_.Write("page.html", Page("Page"));
  HoldWebEngine();
  std::vector<std::string> asked;
  std::string gone_title;
  std::string title;
  auto gone = MakeView(asked, gone_title);
  auto kept = MakeView(asked, title);
  gone->Navigate(page);
  kept->Navigate(page);
  gone.reset();
  ReleaseWebEngine();
  ASSERT_TRUE(WaitFor([&] { return title == "Page"; }));
}

TEST_F(LateWebViewTest, ANewWindowOpensInTheEngineViewOfALateTarget) {
  pages_.Write("popup.html", Page("Popup"));
  const std::string start =
      pages_.Write("start.html", Page("Start", "<a id=pop href='popup.html' target='_blank'>pop</a>"));
  HoldWebEngine();
  std::vector<std::string> asked;
  std::string title;
  std::string target_title;
  auto view = MakeView(asked, title);
  auto target = MakeView(asked, target_title);
  view->SetBounds({0, 0, 320, 240});
  view->Navigate(start);
  view->on_new_window = [&](platform::NewWindowRequest& request, platform::NewWindowDecision& decision) {
    request.target = target.get();
    decision = platform::NewWindowDecision::Allow;
  };
  ReleaseWebEngine();
  ASSERT_TRUE(WaitFor([&] { return title == "Start"; }));
  // The page's link to a new window, clicked by script.
  view->Navigate("javascript:document.getElementById('pop').click()");
  ASSERT_TRUE(WaitFor([&] { return target_title == "Popup"; }));
  EXPECT_EQ(title, "Start");
}

TEST_F(LateWebViewTest, TheOtherViewsStartOnceTheFirstHasPaintedItsPage) {
  // The main view on the screen goes first; a tool web beside it gets its
  // engine once the main view's page is painted, and then loads what it was
  // asked for. A main view that is not on the screen holds nobody back.
  const std::string main_page = pages_.Write("main.html", Page("Main", "<p>main</p>"));
  const std::string side_page = pages_.Write("side.html", Page("Side"));
  for (const bool main_shown : {true, false}) {
    SCOPED_TRACE(main_shown ? "main view shown" : "main view hidden");
    HoldWebEngine();
    std::vector<std::string> asked;
    std::string main_title;
    std::string side_title;
    auto main = MakeView(asked, main_title);
    auto side = MakeView(asked, side_title);
    main->SetBounds({0, 0, 320, 240});
    main->SetVisible(main_shown);
    side->SetBounds({330, 0, 200, 240});
    main->Navigate(main_page);
    side->Navigate(side_page);
    ReleaseWebEngine(main.get());
    ASSERT_NE(main->engine_view(), nullptr);
    if (main_shown) {
      EXPECT_EQ(side->engine_view(), nullptr);
      ASSERT_TRUE(WaitFor([&] { return side->engine_view() != nullptr; }));
      // Not before the main view had its page.
      EXPECT_EQ(main->LocationUrl(), pages_.Url("main.html"));
    } else {
      EXPECT_NE(side->engine_view(), nullptr);
    }
    ASSERT_TRUE(WaitFor([&] { return side_title == "Side"; }));
    // Each was asked once, when it was told to go.
    EXPECT_EQ(asked, (std::vector<std::string>{pages_.Url("main.html"), pages_.Url("side.html")}));
  }
}

}  // namespace
}  // namespace kib::qt::test
