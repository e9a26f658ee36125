// Navigation hooks: matching, the sources, cancel by the last match, silent
// status hooks, <_scan_> and the start pages.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/hook_action.h"
#include "elements/hooks.h"
#include "elements/main_web.h"
#include "web/web_fixture.h"

namespace kib::testing {
namespace {

// Each key line in `keys` must end with a newline, because the "end" that closes the HookAction
// block is appended directly after them.
std::string Hook(const std::string& pattern, const std::string& keys) {
  return "Hook=" + pattern + "\nObject=HookAction\n" + keys + "end\n";
}

// A main web with the given hooks, an edit the hooks write to, a title and a
// status label.
std::string Project(const std::string& hooks) {
  // The first "end" closes the Hooks block and the second closes the Web, so the edit and the
  // labels that follow are top-level objects.
  return "Object=Web\nStartpage=start.htm\nObject=Hooks\n" + hooks + "end\nend\n" +
         EditBlock("Log") +
         "Object=Label\nName=Title\nParent=Main Dialog\nStyle=Page Title\nend\n"
         "Object=Label\nName=Status\nParent=Main Dialog\nStyle=Status\nend\n";
}

// Appends the hook's scanned text and a mark to the Log edit.
std::string Appender(const std::string& mark, const std::string& extra_keys) {
  // The parameter reads Log's current text and adds the mark, so each firing appends. For example,
  // hooks marked "a" then "b" leave "ab".
  return "Target=Log\nCommand=Set Text\nParameter=<_Log.text_>" + mark + "\n" + extra_keys;
}

// Without Fuzzy, only an exact, case-sensitive comparison matches; with Fuzzy, a case-sensitive
// substring does. An empty pattern matches only an empty text, and only exactly: a fuzzy empty
// pattern never matches, not even against "".
TEST(Hooks, MatchExactlyOrAsASubstringAndCaseMatters) {
  struct Case {
    bool fuzzy;
    std::string pattern;
    std::string text;
    bool matches;
  };
  const Case cases[] = {
      {false, "index.htm", "C:\\site\\index.htm", false},
      {true, "index.htm", "C:\\site\\index.htm", true},
      {true, "INDEX", "C:\\site\\index.htm", false},
      {false, "index.htm", "index.htm", true},
      {false, "", "", true},
      {true, "", "anything", false},
      {true, "", "", false},
  };
  WebFixture fixture("Object=Web\nend\n");
  TBHooks hooks(fixture.builder());
  for (const Case& c : cases) {
    // Each case builds a fresh hook under the same hooks object, with Fuzzy applied as a project
    // property.
    TBHookAction hook(fixture.builder(), hooks);
    hook.ApplyProperty(std::string("Fuzzy=") + (c.fuzzy ? "1" : "0"), LoadMode::Project);
    EXPECT_EQ(hook.Matches(c.pattern, c.text), c.matches) << c.pattern << " in " << c.text;
  }
}

// "page" (fuzzy) and "page.htm" (exact) both match page.htm and both run in order, giving log
// "ab"; "other" never matches. Only the second hook's Cancel counts: with first=1 and second=0,
// the view moves to page.htm.
TEST(Hooks, TheLastMatchingAddressHookDecidesTheCancel) {
  struct Case {
    const char* first_cancel;
    const char* second_cancel;
    bool cancelled;
  };
  const Case cases[] = {{"1", "0", false}, {"0", "1", true}, {"1", "1", true}, {"0", "0", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first_cancel) + c.second_cancel);
    WebFixture fixture(Project(
        Hook("page", Appender("a", std::string("Source=URL\nFuzzy=1\nCancel=") + c.first_cancel + "\n")) +
        Hook("page.htm", Appender("b", std::string("Source=URL\nCancel=") + c.second_cancel + "\n")) +
        Hook("other", Appender("c", "Source=URL\nFuzzy=1\nCancel=1\n"))));
    fixture.window().FormShow();
    fixture.main_view().SimulateLinkClick("page.htm");
    EXPECT_EQ(fixture.TextOf("Log"), "ab");
    EXPECT_EQ(fixture.main_view().LocationUrl(), c.cancelled ? "start.htm" : "page.htm");
  }
}

// cancel starts true and the only hook does not match, so its Cancel=0 must not clear it. The
// address is still stored as scanned text.
TEST(Hooks, ANonMatchingHookLeavesTheCancelAlone) {
  WebFixture fixture(Project(Hook("x", Appender("x", "Source=URL\nCancel=0\n"))));
  bool cancel = true;
  fixture.builder().main_web().hooks().RunUrlHooks("page.htm", cancel);
  EXPECT_TRUE(cancel);
  EXPECT_EQ(fixture.builder().main_web().hooks().scanned_text(), "page.htm");
}

// The cancelling hook still switches the state to Small. The address box keeps its text while the
// view stays on start.htm. An allowed link updates the box, but a click aimed at the frame "inner"
// does not.
TEST(Hooks, ACancellingHookStillRunsItsActionAndKeepsAddressBoxes) {
  WebFixture fixture(Project(
      Hook("blocked.htm", "Target=Main Dialog\nCommand=Set State\nParameter=Small\n"
                          "Source=URL\nCancel=1\n")) +
      "Object=Edit\nName=Address\nParent=Main Dialog\nStyle=Addressbar Main Web\nend\n"
      "Object=State\nName=Small\nend\nendState\n");
  fixture.window().FormShow();
  const std::string address_before = fixture.TextOf("Address");
  fixture.main_view().SimulateLinkClick("blocked.htm");
  EXPECT_EQ(fixture.builder().current_state(), "Small");
  EXPECT_EQ(fixture.main_view().LocationUrl(), "start.htm");
  EXPECT_EQ(fixture.TextOf("Address"), address_before);
  fixture.main_view().SimulateLinkClick("open.htm");
  EXPECT_EQ(fixture.TextOf("Address"), "open.htm");
  fixture.main_view().SimulateLinkClick("frame.htm", "inner");
  EXPECT_EQ(fixture.TextOf("Address"), "open.htm");
}

// The start page loaded at the first show is scanned but fires no URL hook, so Log stays empty.
// The later click fires, and <_scan_> expands to the clicked address.
TEST(Hooks, StartPagesRunNoAddressHookButLaterLinksDo) {
  WebFixture fixture(Project(Hook("htm", Appender("<_scan_>;", "Source=URL\nFuzzy=1\n"))));
  fixture.window().FormShow();
  EXPECT_EQ(fixture.TextOf("Log"), "");
  EXPECT_EQ(fixture.builder().main_web().hooks().scanned_text(), "start.htm");
  fixture.main_view().SimulateLinkClick("next.htm");
  EXPECT_EQ(fixture.TextOf("Log"), "next.htm;");
}

// The second hook's source is lowercase and never fires, so source names are case-sensitive. The
// first hook fires only when the title changes: "Welcome" twice gives one "t", and "Other" then
// "Welcome" gives another.
TEST(Hooks, TitleHooksFireOnceForARepeatedTitle) {
  WebFixture fixture(Project(Hook("Welcome", Appender("t", "Source=Title Change\n")) +
                             Hook("Welcome", Appender("x", "Source=title change\n"))));
  fixture.window().FormShow();
  platform::HeadlessWebView& view = fixture.main_view();
  view.SimulateTitle("Welcome");
  view.SimulateTitle("Welcome");
  EXPECT_EQ(fixture.TextOf("Log"), "t");
  EXPECT_EQ(fixture.TextOf("Title"), "Welcome");
  view.SimulateTitle("Other");
  view.SimulateTitle("Welcome");
  EXPECT_EQ(fixture.TextOf("Log"), "tt");
  EXPECT_EQ(fixture.builder().main_web().hooks().scanned_text(), "Welcome");
}

// A silent status hook still runs its action, but the matching text never reaches the Status
// label, which keeps "Done". A plain Status source lets the text through.
TEST(Hooks, SilentStatusHooksKeepTheTextOutOfTheLabels) {
  WebFixture fixture(Project(Hook("secret", Appender("s", "Source=Status Silent\nFuzzy=1\n")) +
                             Hook("loud", Appender("l", "Source=Status\nFuzzy=1\n"))));
  fixture.window().FormShow();
  platform::HeadlessWebView& view = fixture.main_view();
  view.SimulateStatusText("Done");
  EXPECT_EQ(fixture.TextOf("Status"), "Done");
  view.SimulateStatusText("a secret link");
  EXPECT_EQ(fixture.TextOf("Status"), "Done");
  view.SimulateStatusText("loud");
  EXPECT_EQ(fixture.TextOf("Status"), "loud");
  EXPECT_EQ(fixture.TextOf("Log"), "sl");
}

// An unknown source ("Link"), a missing source, and an empty pattern with Fuzzy set each stay
// silent on links, titles and status texts.
TEST(Hooks, UnknownAndEmptySourcesNeverFire) {
  WebFixture fixture(Project(Hook("a", Appender("1", "Source=Link\nFuzzy=1\n")) +
                             Hook("a", Appender("2", "Fuzzy=1\n")) +
                             Hook("", Appender("3", "Source=URL\nFuzzy=1\n"))));
  fixture.window().FormShow();
  fixture.main_view().SimulateLinkClick("a.htm");
  fixture.main_view().SimulateTitle("a");
  fixture.main_view().SimulateStatusText("a");
  EXPECT_EQ(fixture.TextOf("Log"), "");
}

// The combined source fires on both the link and the status text, and <_scan_> holds whichever
// text triggered it.
TEST(Hooks, AUrlStatusSourceListensToBothEvents) {
  WebFixture fixture(Project(Hook("x", Appender("<_scan_>;", "Source=URL+Status\nFuzzy=1\n"))));
  fixture.window().FormShow();
  fixture.main_view().SimulateLinkClick("x.htm");
  fixture.main_view().SimulateStatusText("x!");
  EXPECT_EQ(fixture.TextOf("Log"), "x.htm;x!;");
}

// Applying state Again reads the Hooks block a second time and adds a second copy of the hook
// instead of replacing it. One click therefore appends "h" twice.
TEST(Hooks, AHooksBlockAppliedAgainAddsItsHooks) {
  const std::string hooks = Hook("a.htm", Appender("h", "Source=URL\n"));
  WebFixture fixture(Project(hooks) + "Object=State\nName=Again\nObject=Web\nObject=Hooks\n" +
                     hooks + "end\nend\nendState\n");
  fixture.window().FormShow();
  fixture.Run("Main Dialog", "Set State", "Again");
  fixture.main_view().SimulateLinkClick("a.htm");
  EXPECT_EQ(fixture.TextOf("Log"), "hh");
}

}  // namespace
}  // namespace kib::testing
