// Tool webs: forwarding, the start page, the reload timer, placement, the
// new-window refusal and their title, status and history events.

#include <gtest/gtest.h>

#include <string>

#include "elements/button.h"
#include "elements/main_dialog.h"
#include "elements/tool_web.h"
#include "headless/headless_timer.h"
#include "web/web_fixture.h"

namespace kib::testing {
namespace {

// Builds a Toolweb block named Side under Main Dialog; `keys` goes in before its closing "end" and
// must end with its own newline, as every caller's keys do.
std::string ToolWeb(const std::string& keys) {
  return "Object=Toolweb\nName=Side\nParent=Main Dialog\n" + keys + "end\n";
}

// Only for projects that define Side as a tool web: for any other element the dynamic_cast gives
// null and the dereference fails.
TBToolWeb& SideOf(WebFixture& fixture) {
  return *dynamic_cast<TBToolWeb*>(fixture.builder().FindElement("Side"));
}

// With Forward=1, a top-level link in the side view loads in the main view, while the side view
// and its address bar stay on menu.htm; once FormShow has loaded the start page,
// initial_navigation() reads false.
TEST(ToolWeb, ForwardingLoadsLinksInTheMainViewButTheStartPageAtHome) {
  WebFixture fixture("Object=Web\nStartpage=main.htm\nend\n" +
                     ToolWeb("Startpage=menu.htm\nForward=1\n") +
                     "Object=Edit\nName=SideAddress\nParent=Main Dialog\nStyle=Addressbar Side\nend\n");
  fixture.window().FormShow();
  platform::HeadlessWebView& side = *fixture.view_of("Side");
  EXPECT_EQ(side.LocationUrl(), "menu.htm");
  EXPECT_EQ(fixture.TextOf("SideAddress"), "menu.htm");
  EXPECT_FALSE(SideOf(fixture).initial_navigation());

  side.SimulateLinkClick("story.htm");
  EXPECT_EQ(side.LocationUrl(), "menu.htm");
  EXPECT_EQ(fixture.main_view().LocationUrl(), "story.htm");
  EXPECT_EQ(fixture.TextOf("SideAddress"), "menu.htm");

  // Sub-frames of the tool web load in place.
  side.SimulateLinkClick("frame.htm", "inner");
  // The main view still shows story.htm from the previous click, so the click in frame "inner" was
  // not forwarded.
  EXPECT_EQ(fixture.main_view().LocationUrl(), "story.htm");
}

// The Hooks block sits inside the tool web: Hook=stop.htm, a line "x", Source=URL and Cancel=1,
// then one "end" closes the hook object and the next closes the tool web. The cancelled click
// moves neither view, so main.htm and menu.htm remain.
TEST(ToolWeb, ACancellingHookWinsOverForwarding) {
  WebFixture fixture("Object=Web\nStartpage=main.htm\nend\n" +
                     ToolWeb("Startpage=menu.htm\nForward=1\nObject=Hooks\nHook=stop.htm\nx\n"
                             "Source=URL\nCancel=1\nend\nend\n"));
  fixture.window().FormShow();
  fixture.view_of("Side")->SimulateLinkClick("stop.htm");
  EXPECT_EQ(fixture.main_view().LocationUrl(), "main.htm");
  EXPECT_EQ(fixture.view_of("Side")->LocationUrl(), "menu.htm");
}

// Without Forward, the clicked link replaces the side view's page, and the main view keeps
// main.htm.
TEST(ToolWeb, WithoutForwardingLinksStayInTheView) {
  WebFixture fixture("Object=Web\nStartpage=main.htm\nend\n" + ToolWeb("Startpage=menu.htm\n"));
  fixture.window().FormShow();
  fixture.view_of("Side")->SimulateLinkClick("next.htm");
  EXPECT_EQ(fixture.view_of("Side")->LocationUrl(), "next.htm");
  EXPECT_EQ(fixture.main_view().LocationUrl(), "main.htm");
}

// Reload is in seconds: Reload=30 gives a 30000 ms interval, and advancing the headless clock by
// 90000 ms fires it at 30, 60 and 90 s, three refreshes. Still, with Reload=0, shows that zero
// never starts the timer.
TEST(ToolWeb, TheReloadTimerRefreshesEveryReloadSeconds) {
  WebFixture fixture(ToolWeb("Reload=30\n") + "Object=Toolweb\nName=Still\nReload=0\nend\n");
  TBToolWeb& side = SideOf(fixture);
  EXPECT_TRUE(side.reload_timer().active());
  EXPECT_EQ(side.reload_timer().interval(), 30000);
  auto* still = dynamic_cast<TBToolWeb*>(fixture.builder().FindElement("Still"));
  EXPECT_FALSE(still->reload_timer().active());
  fixture.platform().headless_clock().Advance(90000);
  EXPECT_EQ(fixture.view_of("Side")->refresh_count(), 3);
}

// Keys apply in order: Reload=5 starts the timer and the later Reload=-1 stops it, so a negative
// value acts like zero.
TEST(ToolWeb, ReloadZeroOrBelowStopsARunningTimer) {
  WebFixture fixture(ToolWeb("Reload=5\nReload=-1\n"));
  EXPECT_FALSE(SideOf(fixture).reload_timer().active());
}

// Taken as seconds, 2147483647 is far more milliseconds than an int holds; the test expects a
// running timer whose interval is capped at 2147483647 ms.
TEST(ToolWeb, AHugeReloadWaitsAsLongAsTheTimerCan) {
  WebFixture fixture(ToolWeb("Reload=2147483647\n"));
  EXPECT_TRUE(SideOf(fixture).reload_timer().active());
  EXPECT_EQ(SideOf(fixture).reload_timer().interval(), 2147483647);
}

TEST(ToolWeb, PagesInAToolWebGetNoWindows) {
  WebFixture fixture(ToolWeb("Startpage=menu.htm\n"));
  fixture.window().FormShow();
  // SimulateNewWindow returns the decision the side view's handler made for the popup.
  EXPECT_EQ(fixture.view_of("Side")->SimulateNewWindow("popup.htm"),
            platform::NewWindowDecision::Cancel);
  // Its pages are told so (window.open gives null); the main view's are not.
  EXPECT_TRUE(fixture.view_of("Side")->opens_no_windows());
  EXPECT_FALSE(fixture.main_view().opens_no_windows());
}

// Labels styled Page Title and Status take the side view's title and status text. Back buttons
// follow their target's history: both start disabled, a side click enables only SideBack, and a
// main-view click then enables MainBack.
TEST(ToolWeb, TitleStatusAndHistoryReachTheWindowsControls) {
  WebFixture fixture(ToolWeb("Startpage=menu.htm\n") +
                     "Object=Label\nName=Title\nParent=Main Dialog\nStyle=Page Title\nend\n"
                     "Object=Label\nName=Status\nParent=Main Dialog\nStyle=Status\nend\n"
                     "Object=Button\nName=SideBack\nParent=Main Dialog\n"
                     "Object=Action\nTarget=Side\nCommand=Back\nend\nend\n"
                     "Object=Button\nName=MainBack\nParent=Main Dialog\n"
                     "Object=Action\nTarget=Main Web\nCommand=Back\nend\nend\n");
  fixture.window().FormShow();
  platform::HeadlessWebView& side = *fixture.view_of("Side");
  side.SimulateTitle("Menu");
  side.SimulateStatusText("Ready");
  EXPECT_EQ(fixture.TextOf("Title"), "Menu");
  EXPECT_EQ(fixture.TextOf("Status"), "Ready");

  auto button = [&](const char* name) {
    // Gives null for a name that is not a button; every name used here is one.
    return dynamic_cast<TBButton*>(fixture.builder().FindElement(name));
  };
  EXPECT_FALSE(button("SideBack")->enabled());
  EXPECT_FALSE(button("MainBack")->enabled());
  side.SimulateLinkClick("second.htm");
  EXPECT_TRUE(button("SideBack")->enabled());
  EXPECT_FALSE(button("MainBack")->enabled());
  fixture.main_view().SimulateLinkClick("a.htm");
  EXPECT_TRUE(button("MainBack")->enabled());
}

// Labels by style and buttons by action are found through an index: a state
// that gives a label another style or a button another action must redirect
// the events that follow it, and nothing reaches the elements it took away.
TEST(ToolWeb, AStateThatChangesStylesAndActionsRedirectsLaterEvents) {
  // State S is only declared here and takes effect at SetState. Until then A has style Page Title,
  // B has Custom Text showing "b", and X goes Back on Side.
  WebFixture fixture(ToolWeb("Startpage=menu.htm\n") +
                     "Object=Label\nName=A\nParent=Main Dialog\nStyle=Page Title\nend\n"
                     "Object=Label\nName=B\nParent=Main Dialog\nStyle=Custom Text\nText=b\nend\n"
                     "Object=Button\nName=X\nParent=Main Dialog\n"
                     "Object=Action\nTarget=Side\nCommand=Back\nend\nend\n"
                     "Object=State\nName=S\n"
                     "Object=Label\nName=A\nStyle=Custom Text\nend\n"
                     "Object=Label\nName=B\nStyle=Page Title\nend\n"
                     "Object=Button\nName=X\nObject=Action\nTarget=Main Web\nCommand=Back\nend\nend\n"
                     "endState\n");
  fixture.window().FormShow();
  platform::HeadlessWebView& side = *fixture.view_of("Side");
  auto x = dynamic_cast<TBButton*>(fixture.builder().FindElement("X"));
  side.SimulateTitle("one");
  side.SimulateLinkClick("second.htm");
  EXPECT_EQ(fixture.TextOf("A"), "one");
  // The click on second.htm gives the side view a page to go back to, which enables X.
  EXPECT_TRUE(x->enabled());

  // After this, A is Custom Text and B is Page Title, so the title "two" reaches only B and A
  // keeps "one".
  fixture.builder().SetState("S");
  side.SimulateTitle("two");
  EXPECT_EQ(fixture.TextOf("A"), "one");
  EXPECT_EQ(fixture.TextOf("B"), "two");
  side.SimulateLinkClick("third.htm");
  fixture.main_view().SimulateLinkClick("a.htm");
  // X now follows the main view, which has a.htm after main.htm to go back from.
  EXPECT_TRUE(x->enabled());
  // The main view's history now drives X; the side view's no longer does.
  fixture.main_view().GoBack();
  // Going back leaves the main view on its first page, with no back history, so X turns off.
  EXPECT_FALSE(x->enabled());
  side.SimulateLinkClick("fourth.htm");
  // A side click would have enabled X before the state; it no longer affects it.
  EXPECT_FALSE(x->enabled());
}

// A second Name key adds another lookup name, and "other" finds the element named Other, so lookup
// ignores case. State S names the tool web Side and then Third, yet Third never becomes findable.
TEST(ToolWeb, ASecondNameRegistersTheViewTwiceButStatesChangeNoName) {
  WebFixture fixture(ToolWeb("Name=Other\n") +
                     "Object=State\nName=S\nObject=Toolweb\nName=Side\nName=Third\nend\nendState\n");
  EXPECT_EQ(fixture.builder().FindElement("Side"), fixture.builder().FindElement("other"));
  // Applies state S through an action, as a button targeting Main Dialog would.
  fixture.Run("Main Dialog", "Set State", "S");
  EXPECT_EQ(fixture.builder().FindElement("Third"), nullptr);
}

// With the growth of 100 x 50, left,top keeps the design bounds; left,right,top,bottom widens 200
// to 300 and heightens 150 to 200; right,bottom moves the origin from 100,60 to 200,110.
TEST(ToolWeb, UpdateLayoutUsesAnchorsOnTheMainWindowAndPlainBoundsElsewhere) {
  struct Case {
    std::string alignment;
    Rect expected;
  };
  // Main window 1000 x 700 against a design size of 800 x 600 and a skin of
  // 900 x 650: growth 100 x 50.
  const Case cases[] = {
      {"left,top", {100, 60, 200, 150}},
      {"left,right,top,bottom", {100, 60, 300, 200}},
      {"right,bottom", {200, 110, 200, 150}},
      {"", {125, 70, 200, 150}},  // 100 / 800 * 1000, 60 / 600 * 700
  };
  // Each case builds a fresh fixture so no skin or layout carries over.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    WebFixture fixture("Object=MainDialog\nWidth=800\nHeight=600\nBitmap=skin.bmp\nend\n" +
                       ToolWeb("Left=100\nTop=60\nWidth=200\nHeight=150\nAlignment=" +
                               c.alignment + "\n"));
    // The file must exist and the headless picture service must report it as 900 x 650 before
    // ApplyMainDialogSkin reads the skin size.
    fixture.dir().Write("skin.bmp", "BM");
    fixture.platform().headless_pictures().AddSolid(fixture.dir().dir() + "skin.bmp", 900, 650,
                                                 0xFF000000);
    fixture.builder().main_dialog().ApplyMainDialogSkin();
    // The window bounds are set directly, so UpdateLayout is called by hand afterwards.
    fixture.window().window().SetBounds({0, 0, 1000, 700});
    SideOf(fixture).UpdateLayout();
    EXPECT_EQ(fixture.view_of("Side")->bounds(), c.expected);
  }
}

// With Parent=Main Web, the offsets count from the main web's origin: 20 + 10 = 30 and 30 + 5 =
// 35, and left,top keeps the 100 x 50 size.
TEST(ToolWeb, AToolWebOnTheMainViewCountsFromIt) {
  WebFixture fixture("Object=Web\nLeft=20\nTop=30\nWidth=300\nHeight=200\nend\n"
                     "Object=Toolweb\nName=Side\nParent=Main Web\nLeft=10\nTop=5\nWidth=100\n"
                     "Height=50\nAlignment=left,top\nend\n");
  ASSERT_NE(fixture.view_of("Side"), nullptr);
  fixture.builder().SetWindowBounds({0, 0, 400, 300});
  SideOf(fixture).UpdateLayout();
  EXPECT_EQ(fixture.view_of("Side")->bounds(), (Rect{30, 35, 100, 50}));
}

// Once placed, the view follows later window resizes without another UpdateLayout. Going from 400
// to 500 wide adds 100 to the width because both left and right are anchored. The 40 px taller
// window changes nothing because bottom is not anchored.
TEST(ToolWeb, FollowsTheWindowByItsAnchorsBetweenLayouts) {
  WebFixture fixture(ToolWeb("Left=10\nTop=10\nWidth=100\nHeight=50\nAlignment=left,right,top\n"));
  fixture.builder().SetWindowBounds({0, 0, 400, 300});
  SideOf(fixture).UpdateLayout();
  const Rect placed = fixture.view_of("Side")->bounds();
  fixture.builder().SetWindowBounds({0, 0, 500, 340});
  EXPECT_EQ(fixture.view_of("Side")->bounds(),
            (Rect{placed.left, placed.top, placed.width + 100, placed.height}));
}

}  // namespace
}  // namespace kib::testing
