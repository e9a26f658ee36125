// The keys of address boxes: Ctrl+L takes the keyboard to the first address
// box on the screen, Escape puts back the address of the box's view.

#include <gtest/gtest.h>

#include <string>

#include "elements/edit.h"
#include "elements/panel.h"
#include "elements/view_events.h"
#include "headless/headless_controls.h"
#include "web/web_fixture.h"

namespace kib::testing {
namespace {

const std::string kProject =
    "Object=Web\nStartpage=main.htm\nend\n"
    "Object=Toolweb\nName=Side\nParent=Main Dialog\nStartpage=menu.htm\nend\n"
    "Object=Panel\nName=Tools\nend\n"
    // Hidden, and first in the project: never the one Ctrl+L chooses.
    "Object=Edit\nName=Spare\nParent=Main Dialog\nStyle=Addressbar Main Web\nVisible=0\nend\n"
    "Object=Edit\nName=PanelAddress\nParent=Tools\nStyle=Addressbar Side\nend\n"
    "Object=Edit\nName=Address\nParent=Main Dialog\nStyle=Addressbar Main Web\nend\n"
    "Object=Edit\nName=Search\nParent=Main Dialog\nStyle=Simple\nend\n";

platform::HeadlessEdit& EditNamed(WebFixture& fixture, const std::string& name) {
  for (auto* edit : fixture.platform().edits()) {
    if (edit->accessible_name() == name) return *edit;
  }
  throw std::runtime_error("no edit box " + name);
}

platform::NativeWindow& PanelWindow(WebFixture& fixture) {
  return dynamic_cast<TBPanel*>(fixture.builder().FindElement("Tools"))->window();
}

TEST(AddressKeys, CtrlLGoesToTheFirstAddressBoxOnTheScreenItsOwnWindowFirst) {
  WebFixture fixture(kProject);
  fixture.window().FormShow();
  platform::NativeWindow& main = fixture.builder().window();
  platform::NativeWindow& panel = PanelWindow(fixture);
  // The main window on the screen, the panel not yet.
  main.SetVisible(true);
  ASSERT_FALSE(panel.visible());
  auto focus_count = [&](const std::string& name) { return EditNamed(fixture, name).focus_taken(); };

  // In the main window: its visible address box, past the hidden one before it.
  ASSERT_TRUE(main.window_events_if_set() && main.window_events_if_set()->on_address_key);
  main.window_events_if_set()->on_address_key();
  EXPECT_EQ(focus_count("Address"), 1);
  EXPECT_EQ(focus_count("Spare"), 0);
  EXPECT_EQ(focus_count("PanelAddress"), 0);

  // In a panel that shows: its own box, though the main window's comes later.
  panel.SetVisible(true);
  panel.window_events_if_set()->on_address_key();
  EXPECT_EQ(focus_count("PanelAddress"), 1);
  EXPECT_EQ(focus_count("Address"), 1);

  // A box in a window that no longer shows is passed over.
  panel.SetVisible(false);
  EXPECT_TRUE(FocusFirstAddressBox(fixture.builder(), &panel));
  EXPECT_EQ(focus_count("PanelAddress"), 1);
  EXPECT_EQ(focus_count("Address"), 2);
  EXPECT_EQ(focus_count("Spare"), 0);
  EXPECT_EQ(focus_count("Search"), 0);

  // With no address box on the screen, nothing takes the keyboard.
  WebFixture hidden_only("Object=Web\nStartpage=main.htm\nend\n"
                         "Object=Edit\nName=Spare\nParent=Main Dialog\nStyle=Addressbar Main Web\n"
                         "Visible=0\nend\n" + EditBlock("Search"));
  hidden_only.window().FormShow();
  hidden_only.builder().window().SetVisible(true);
  EXPECT_FALSE(FocusFirstAddressBox(hidden_only.builder(), &hidden_only.builder().window()));
  EXPECT_EQ(EditNamed(hidden_only, "Spare").focus_taken(), 0);
  EXPECT_EQ(EditNamed(hidden_only, "Search").focus_taken(), 0);
}

TEST(AddressKeys, EscapePutsBackTheAddressOfTheBoxsView) {
  WebFixture fixture(kProject);
  fixture.window().FormShow();
  platform::HeadlessEdit& address = EditNamed(fixture, "Address");
  platform::HeadlessEdit& panel_address = EditNamed(fixture, "PanelAddress");
  fixture.main_view().SimulateLinkClick("story.htm");
  ASSERT_EQ(fixture.main_view().LocationUrl(), "story.htm");

  address.Type("half typed");
  panel_address.Type("elsewhere");
  address.PressEscape();
  EXPECT_EQ(address.text(), "story.htm");
  EXPECT_EQ(fixture.TextOf("Address"), "story.htm");
  // Each box goes back to its own view's address.
  panel_address.PressEscape();
  EXPECT_EQ(panel_address.text(), "menu.htm");
  // Enter after Escape goes where the view already is, not to what was typed.
  address.PressEnter();
  EXPECT_EQ(fixture.main_view().LocationUrl(), "story.htm");
}

}  // namespace
}  // namespace kib::testing
