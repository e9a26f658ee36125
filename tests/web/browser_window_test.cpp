// The browser window's logic: first show, close, the main browser's window
// events, the new-window policy and the main web's layout.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "elements/main_dialog.h"
#include "base/error.h"
#include "elements/main_web.h"
#include "engine/script_bridge.h"
#include "web/web_fixture.h"

namespace kib::testing {
namespace {

// Index of the first log entry that contains `part`; the log size when none.
std::size_t Position(const std::vector<std::string>& log, const std::string& part) {
  // A linear scan that returns log.size() for "not found", so callers assert that a position is
  // below the size before they compare orders.
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].find(part) != std::string::npos) return i;
  }
  return log.size();
}

// The main dialog is 640x480, shown Maximized, with the state Normal and a start sound. The main
// Web's start page is <_Home_>, which is home.htm. Blank's start page is only spaces. Side starts
// at side.htm and has a URL hook that would send the main Web to hooked.htm. State Normal moves
// the Web to Top=5.
const std::string kShowProject =
    "Object=MainDialog\nWidth=640\nHeight=480\nNormalState=Normal\nPosition=Maximized\n"
    "StartSound=start.wav\nend\n"
    "Object=Web\nStartpage=<_Home_>\nend\n"
    "Object=GlobalVars\nHome=home.htm\nend\n"
    "Object=Toolweb\nName=Blank\nParent=Main Dialog\nStartpage=   \nend\n"
    "Object=Toolweb\nName=Side\nParent=Main Dialog\nStartpage=side.htm\n"
    "Object=Hooks\nHook=side.htm\nx\nSource=URL\nTarget=Main Web\nCommand=Navigate Silent\n"
    "Parameter=hooked.htm\nend\nend\n"
    "end\n"
    "Object=State\nName=Normal\nObject=Web\nTop=5\nend\nendState\n";

// PrivateBrowsing=1 turns keep_data off and PageMenu=0 turns page_menu off in the engine options
// the platform receives. A project without these keys leaves both on.
TEST(BrowserWindow, TheProjectsPrivacyKeysReachTheWebEngineBeforeItsFirstView) {
  WebFixture kiosk("Object=Web\nPrivateBrowsing=1\nPageMenu=0\nend\n");
  EXPECT_FALSE(kiosk.platform().web_engine_options().keep_data);
  EXPECT_FALSE(kiosk.platform().web_engine_options().page_menu);
  WebFixture plain(kShowProject);
  EXPECT_TRUE(plain.platform().web_engine_options().keep_data);
  EXPECT_TRUE(plain.platform().web_engine_options().page_menu);
}

// Each step's first log entry gives its position. The order must be: the 640x480 SetBounds, the
// main view's home.htm, the side view's side.htm, then the Maximize.
TEST(FormShow, RunsItsStepsInOrder) {
  WebFixture fixture(kShowProject);
  fixture.dir().Write("start.wav", "RIFF");
  fixture.platform().ClearLog();
  fixture.window().FormShow();
  const std::vector<std::string>& log = fixture.platform().log();
  const std::string main = fixture.main_view().id();
  const std::string side = fixture.view_of("Side")->id();

  const std::size_t size = Position(log, "SetBounds 0,0 640x480");
  const std::size_t main_page = Position(log, main + " Navigate home.htm");
  const std::size_t side_page = Position(log, side + " Navigate side.htm");
  const std::size_t maximise = Position(log, " Maximize");
  ASSERT_LT(size, log.size());
  ASSERT_LT(maximise, log.size());
  EXPECT_LT(size, main_page);
  EXPECT_LT(main_page, side_page);
  EXPECT_LT(side_page, maximise);

  // The start sound plays once, without waiting, from the data directory.
  auto& plays = fixture.platform().headless_sound().plays();
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].path, fixture.dir().dir() + "start.wav");
  EXPECT_EQ(plays[0].mode, platform::PlayMode::Async);

  // After the show, the project's NormalState is the current state.
  EXPECT_EQ(fixture.builder().current_state(), "Normal");
  // The start pages ran no address hook, and a blank start page is not requested.
  EXPECT_EQ(fixture.main_view().navigate_calls(), std::vector<std::string>{"home.htm"});
  EXPECT_TRUE(fixture.view_of("Blank")->navigate_calls().empty());
  EXPECT_FALSE(fixture.builder().start_navigation());
}

// A command-line address replaces the start page. When the program is named as a screen saver,
// with any case of ".scr" as saver.SCR shows, the argument is ignored: home.htm loads and the
// program does not quit.
TEST(FormShow, TheCommandLineAddressReplacesTheStartPageExceptForScreenSavers) {
  {
    WebFixture fixture(kShowProject, {"arg.htm"});
    fixture.window().FormShow();
    EXPECT_EQ(fixture.main_view().navigate_calls(), std::vector<std::string>{"arg.htm"});
  }
  {
    WebFixture fixture(kShowProject, {"arg.htm"}, "saver.SCR");
    fixture.window().FormShow();
    EXPECT_EQ(fixture.main_view().navigate_calls(), std::vector<std::string>{"home.htm"});
    EXPECT_EQ(fixture.platform().quit_count(), 0);
  }
}

// Centring puts left at screen.left + (screen.width - 640) / 2: on a screen 1920 wide at left 0,
// that is 640.
TEST(FormShow, ScreencenterCentresTheWindowOnTheScreen) {
  WebFixture fixture("Object=MainDialog\nWidth=640\nHeight=480\nPosition=Screencenter\nend\n"
                     "Object=Web\nStartpage=a.htm\nend\n");
  fixture.window().FormShow();
  const Rect screen = fixture.platform().ScreenRect();
  const Rect bounds = fixture.window().window().bounds();
  EXPECT_EQ(bounds.width, 640);
  EXPECT_EQ(bounds.left, screen.left + (screen.width - 640) / 2);
  EXPECT_EQ(bounds.top, screen.top + (screen.height - 480) / 2);
}

// For a screen saver, /p and /c:1234 quit once before any page is requested. /P in upper case is
// not taken as a switch, so the show goes on and does not quit.
TEST(FormShow, ScreenSaverSwitchesEndAtOnce) {
  for (const char* argument : {"/p", "/c:1234"}) {
    WebFixture fixture(kShowProject, {argument}, "saver.scr");
    fixture.window().FormShow();
    EXPECT_EQ(fixture.platform().quit_count(), 1) << argument;
    EXPECT_TRUE(fixture.main_view().navigate_calls().empty()) << argument;
  }
  WebFixture fixture(kShowProject, {"/P"}, "saver.scr");
  fixture.window().FormShow();
  EXPECT_EQ(fixture.platform().quit_count(), 0);
}

// A start page of one space makes no navigate call, and the view ends up on its home_page. After a
// link click, Homepage goes back to home_page and Search goes to search_page.
TEST(FormShow, WithoutAStartPageTheMainViewGoesHome) {
  WebFixture fixture("Object=Web\nStartpage= \nend\n");
  fixture.window().FormShow();
  EXPECT_TRUE(fixture.main_view().navigate_calls().empty());
  EXPECT_EQ(fixture.main_view().LocationUrl(), fixture.main_view().home_page);
  // So does "Homepage"; "Search" goes to the search page, not the same one.
  fixture.main_view().SimulateLinkClick("elsewhere.htm");
  fixture.Run("Main Web", "Homepage");
  EXPECT_EQ(fixture.main_view().LocationUrl(), fixture.main_view().home_page);
  fixture.Run("Main Web", "Search");
  EXPECT_EQ(fixture.main_view().LocationUrl(), fixture.main_view().search_page);
}

// State Bad sets Top=abc, which is not a number. FormShow throws before any page is requested.
TEST(FormShow, ABadNormalStateStopsTheShowBeforeAnyPage) {
  WebFixture fixture("Object=MainDialog\nNormalState=Bad\nend\nObject=Web\nStartpage=a.htm\nend\n"
                     "Object=State\nName=Bad\nObject=Web\nTop=abc\nend\nendState\n");
  EXPECT_ANY_THROW(fixture.window().FormShow());
  EXPECT_TRUE(fixture.main_view().navigate_calls().empty());
}

// Show catches the same failure: the window is still visible, one error dialog names "abc", and
// stderr does too.
TEST(FormShow, ShowReportsAStoppedShowAndTheWindowGoesOn) {
  WebFixture fixture("Object=MainDialog\nNormalState=Bad\nend\nObject=Web\nStartpage=a.htm\nend\n"
                     "Object=State\nName=Bad\nObject=Web\nTop=abc\nend\nendState\n");
  ::testing::internal::CaptureStderr();
  fixture.window().Show();
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(fixture.window().window().visible());
  ASSERT_EQ(fixture.platform().headless_dialogs().errors().size(), 1u);
  EXPECT_NE(fixture.platform().headless_dialogs().errors()[0].message.find("abc"), std::string::npos);
  EXPECT_NE(err.find("abc"), std::string::npos);
}

// The control's text is changed directly with SetText, so the edit never saw the change. Closing
// from the page's close request must still save "unsaved", play bye.wav and wait for it, turn
// register_as_browser off and quit once.
TEST(FormClose, SavesBufferedEditsPlaysTheExitSoundAndUnregisters) {
  WebFixture fixture("Object=MainDialog\nExitSound=bye.wav\nend\n"
                     "Object=Edit\nName=Notes\nParent=Main Dialog\nStyle=Registry Buffered\nend\n");
  fixture.dir().Write("bye.wav", "RIFF");
  fixture.window().FormShow();
  fixture.Run("Notes", "Set Text", "remember");
  // A text the box shows but has not saved yet (its change event went missing).
  fixture.platform().edits().back()->SetText("unsaved");
  fixture.main_view().SetRegisterAsBrowser(true);
  fixture.main_view().window_requests().on_close_query();  // window.close() in the page
  EXPECT_TRUE(fixture.window().closed());
  EXPECT_EQ(fixture.platform().headless_settings().values["Notes"], "unsaved");
  const auto& plays = fixture.platform().headless_sound().plays();
  ASSERT_FALSE(plays.empty());
  EXPECT_EQ(plays.back().path, fixture.dir().dir() + "bye.wav");
  EXPECT_EQ(plays.back().mode, platform::PlayMode::Sync);
  EXPECT_FALSE(fixture.main_view().register_as_browser());
  EXPECT_EQ(fixture.platform().quit_count(), 1);
}

// The Exit command ends in the same close handling: the window closes, the program quits once and
// the exit sound plays and is waited for.
TEST(FormClose, TheExitCommandClosesThroughTheCloseHandling) {
  WebFixture fixture("Object=MainDialog\nExitSound=bye.wav\nend\n");
  fixture.dir().Write("bye.wav", "RIFF");
  fixture.window().FormShow();
  fixture.Run("Main Dialog", "Exit");
  EXPECT_TRUE(fixture.window().closed());
  EXPECT_EQ(fixture.platform().quit_count(), 1);
  EXPECT_EQ(fixture.platform().headless_sound().plays().back().mode, platform::PlayMode::Sync);
}

// The web area is 600x400 inside a 640x450 window, so the rest of the window is 40 wide and 50
// high. A page width of 640 makes the window 680 wide, a page height of 300 makes it 350 high, and
// left 7 moves the window.
TEST(WindowEvents, PageScriptSizesGiveThePageAreaTheRequestedSize) {
  WebFixture fixture("Object=Web\nLeft=20\nTop=10\nWidth=600\nHeight=400\nend\n");
  fixture.window().window().SetBounds({0, 0, 640, 450});
  fixture.builder().main_web().UpdateLayout();
  fixture.main_view().window_requests().on_window_set_width(640);
  fixture.main_view().window_requests().on_window_set_height(300);
  fixture.main_view().window_requests().on_window_set_left(7);
  const Rect bounds = fixture.window().window().bounds();
  EXPECT_EQ(bounds.width, 680);
  EXPECT_EQ(bounds.height, 350);
  EXPECT_EQ(bounds.left, 7);
}

// on_tool_bar(false) switches to PoppedState and true switches back to NormalState. Full screen
// maximises the window and turning it off makes it normal again.
TEST(WindowEvents, FullScreenAndToolBarRequests) {
  WebFixture fixture("Object=MainDialog\nNormalState=Normal\nPoppedState=Popped\nend\n"
                     "Object=State\nName=Normal\nendState\nObject=State\nName=Popped\nendState\n");
  fixture.main_view().window_requests().on_tool_bar(false);
  EXPECT_EQ(fixture.builder().current_state(), "Popped");
  fixture.main_view().window_requests().on_tool_bar(true);
  EXPECT_EQ(fixture.builder().current_state(), "Normal");
  fixture.main_view().window_requests().on_full_screen(true);
  EXPECT_EQ(fixture.window().window().window_state(), platform::WindowState::Maximized);
  fixture.main_view().window_requests().on_full_screen(false);
  EXPECT_EQ(fixture.window().window().window_state(), platform::WindowState::Normal);
}

// Each row gives the decision returned to the engine, the main view's address afterwards and how
// many popups the window keeps. Only the exact word "Cancel" cancels; "cancel", an empty policy
// and "New Process" all get Default.
TEST(WindowEvents, TheNewWindowPolicyDecides) {
  struct Case {
    std::string policy;
    platform::NewWindowDecision decision;
    const char* location;  // of the main view afterwards
    std::size_t popups;
  };
  // "Same Window": the window opens the page in its own view itself, through
  // the gate every navigation passes; the engine opens nothing.
  const Case cases[] = {
      {"Cancel", platform::NewWindowDecision::Cancel, "a.htm", 0},
      {"Same Window", platform::NewWindowDecision::Cancel, "popup.htm", 0},
      {"New Process", platform::NewWindowDecision::Default, "a.htm", 0},
      {"", platform::NewWindowDecision::Default, "a.htm", 0},
      {"cancel", platform::NewWindowDecision::Default, "a.htm", 0},
      {"Allow", platform::NewWindowDecision::Allow, "a.htm", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.policy);
    WebFixture fixture("Object=Web\nStartpage=a.htm\nNewWindow=" + c.policy + "\nend\n");
    fixture.window().FormShow();
    EXPECT_EQ(fixture.main_view().SimulateNewWindow("popup.htm"), c.decision);
    EXPECT_EQ(fixture.main_view().LocationUrl(), c.location);
    // ASSERT_EQ returns from the whole test, so a wrong popup count leaves the later rows
    // unchecked.
    ASSERT_EQ(fixture.window().popups().size(), c.popups);
    if (c.popups == 1) {
      BrowserWindow& popup = *fixture.window().popups()[0];
      auto& view = static_cast<platform::HeadlessWebView&>(popup.web());
      EXPECT_EQ(view.LocationUrl(), "popup.htm");
      EXPECT_TRUE(view.register_as_browser());
      // Closing it hides it; the program goes on.
      popup.FormClose();
      EXPECT_FALSE(popup.window().visible());
      EXPECT_EQ(fixture.platform().quit_count(), 0);
    }
  }
}

// The web area is 10,20 with size 500x400 and the skin picture is 800x600. At an 800x600 window
// the bounds are exactly as given. At 1000x700 the area grows by 200 by 100, to 700x500. Applying
// the skin afterwards keeps the same bounds.
TEST(MainWeb, UpdateLayoutGrowsTheWebAreaWithTheWindow) {
  WebFixture fixture("Object=MainDialog\nBitmap=skin.bmp\nend\n"
                     "Object=Web\nLeft=10\nTop=20\nWidth=500\nHeight=400\nend\n");
  fixture.dir().Write("skin.bmp", "BM");
  fixture.platform().headless_pictures().AddSolid(fixture.dir().dir() + "skin.bmp", 800, 600,
                                               0xFF000000);
  fixture.window().window().SetBounds({0, 0, 800, 600});
  fixture.builder().main_web().UpdateLayout();
  EXPECT_EQ(fixture.main_view().bounds(), (Rect{10, 20, 500, 400}));
  // The growth counts from the main dialog's picture even before a state
  // has put it on the window.
  fixture.window().window().SetBounds({0, 0, 1000, 700});
  fixture.builder().main_web().UpdateLayout();
  EXPECT_EQ(fixture.main_view().bounds(), (Rect{10, 20, 700, 500}));
  fixture.builder().main_dialog().ApplyMainDialogSkin();
  fixture.builder().main_web().UpdateLayout();
  EXPECT_EQ(fixture.main_view().bounds(), (Rect{10, 20, 700, 500}));
}

// With neither key, both visible and scroll_bars are on. Visible=true turns visibility off just as
// ScrollBars=0 turns the scroll bars off, so "true" is not read as a true value.
TEST(MainWeb, VisibilityAndScrollBarsTakeOnlyOneAsTrue) {
  {
    WebFixture fixture("Object=Web\nend\n");
    EXPECT_TRUE(fixture.main_view().visible());
    EXPECT_TRUE(fixture.main_view().scroll_bars());
  }
  WebFixture fixture("Object=Web\nVisible=true\nScrollBars=0\nend\n");
  EXPECT_FALSE(fixture.main_view().visible());
  EXPECT_FALSE(fixture.main_view().scroll_bars());
}

// "Main Dialog" and "Main Web" both resolve to the main window, and only in that exact case. Other
// elements match whatever the case: "side panel" finds Side Panel, and the result is the panel's
// own window, not the main one.
TEST(FindParentControl, ResolvesWindowsByName) {
  WebFixture fixture("Object=Panel\nName=Side Panel\nend\n");
  TSKBuilder& builder = fixture.builder();
  EXPECT_EQ(builder.FindParentControl("Main Dialog"), &builder.window());
  // The main view sits on the main window; a child named on it sits there too.
  EXPECT_EQ(builder.FindParentControl("Main Web"), &builder.window());
  // Only by its exact name, as "Main Dialog": in other case it names nothing.
  EXPECT_EQ(builder.FindParentControl("main web"), nullptr);
  EXPECT_EQ(builder.FindParentControl("main dialog"), nullptr);
  EXPECT_EQ(builder.FindParentControl("Nobody"), nullptr);
  EXPECT_NE(builder.FindParentControl("side panel"), nullptr);
  EXPECT_NE(builder.FindParentControl("side panel"), &builder.window());
}

}  // namespace
}  // namespace kib::testing

namespace kib::testing {
namespace {

// A window whose project does not load leaves no trace: the next window made
// in the same process (as --watch makes them) is the first window, whose
// variables page scripts read.
TEST(BrowserWindow, AFailedLoadLeavesTheFirstWindowsPlaceFree) {
  // The first project, a Label block with no end, makes the constructor throw LoadError.
  TempDir dir;
  platform::HeadlessPlatform platform;
  BuilderOptions options;
  options.data_dir = dir.dir();
  dir.Write("Config.KIB", "KIB\nproject\nObject=Label\nName=Open\n");
  EXPECT_THROW(BrowserWindow(platform, options), LoadError);
  // After the failed load no first window is registered, so the next window that loads becomes
  // FirstMainWindow.
  EXPECT_EQ(FirstMainWindow(), nullptr);
  dir.Write("Config.KIB", "KIB\nproject\nObject=GlobalVars\nHome=home.htm\nend\n");
  BrowserWindow window(platform, options);
  EXPECT_EQ(FirstMainWindow(), &window.builder());
}

}  // namespace
}  // namespace kib::testing
