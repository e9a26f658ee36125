/*
 * Exercises the builder's state switching against one set of elements loaded in SetUp. Each State
 * block stores element blocks that SetState or ChangeState replays in order, finding states and
 * elements by name regardless of case. A state's name becomes current only after all its blocks
 * have run. A bad line throws at that point, leaving the earlier blocks applied. An optional
 * ",width,height" suffix resizes the main window apart from the state lookup.
 */
#include <gtest/gtest.h>

#include "elements/action.h"
#include "elements/button.h"
#include "elements/label.h"
#include "elements/main_dialog.h"
#include "graphics/kib_button.h"
#include "headless/headless_platform.h"
#include "visual/visual_fixture.h"

namespace kib::testing {
namespace {

class StatesTest : public VisualTest {
 protected:
  void SetUp() override {
    Picture("skin.bmp", 100, 80);
    Picture("b.bmp", 10, 10);
    Load({"Object=MainDialog", "Bitmap=skin.bmp", "Width=100", "Height=80", "end",
          "Object=Label", "Name=Title", "Parent=Main Dialog", "Style=Custom Text", "Text=start",
          "end",
          "Object=Label", "Name=Other", "Parent=Main Dialog", "end",
          "Object=Button", "Name=A", "Parent=Main Dialog", "Mask=b.bmp", "end",
          "Object=Button", "Name=B", "Parent=Main Dialog", "Mask=b.bmp", "end",
          // Applies its label blocks in order; the button block names nothing.
          "Object=State", "Name=Big", "Object=Label", "Name=title", "Text=first", "end",
          "Object=Button", "Name=Ghost", "Left=5", "end",
          "Object=Label", "Name=TITLE", "Text=second", "Left=7", "end", "endState",
          // The first of two states with one name wins.
          "Object=State", "Name=big", "Object=Label", "Name=Title", "Text=never", "end", "endState",
          // Stacks B under A.
          "Object=State", "Name=Stack", "Object=Button", "Name=B", "ZOrder=1", "end",
          "Object=Button", "Name=A", "ZOrder=2", "end", "endState",
          // Stops at its bad line: Other keeps its text, nothing is restacked.
          "Object=State", "Name=Broken", "Object=Label", "Name=Title", "Text=broken", "end",
          "Object=Button", "Name=B", "ZOrder=9", "end",
          "Object=Label", "Name=Other", "Top=high", "Text=unreached", "end", "endState",
          // A block without its end runs past the stored lines.
          "Object=State", "Name=Open", "Object=Label", "Name=Title", "Text=open", "endState",
          // A label block naming a button re-reads the button; no label placement follows.
          "Object=State", "Name=Mixed", "Object=Label", "Name=A", "Left=3", "end", "endState",
          "Object=State", "Name=Max", "Object=MainDialog", "Position=Maximized", "Width=900",
          "end", "endState"});
    // Each test starts with the main window at 10,20 and 100 x 80.
    Show(10, 20, 100, 80);
  }
  TBLabel& title() { return Element<TBLabel>("Title"); }
};

TEST_F(StatesTest, BlocksApplyInOrderToElementsFoundIgnoringCase) {
  // The lookup ignores case, yet current_state keeps the text as passed.
  builder().SetState("big");
  // The Ghost block names no element and is passed over; the TITLE block runs last, so its text
  // and Left win.
  EXPECT_EQ(title().text(), "second");
  EXPECT_EQ(title().custom_text(), "second");
  EXPECT_EQ(title().bounds().left, 7);
  EXPECT_EQ(builder().current_state(), "big");
  // SetState sets move_panels and ChangeState clears it; a panel's Top only moves while the flag
  // is set.
  EXPECT_TRUE(builder().move_panels());
  builder().ChangeState("Big");
  EXPECT_FALSE(builder().move_panels());
}

TEST_F(StatesTest, UnknownStateChangesNoElementAndNotTheName) {
  builder().SetState("Big");
  builder().SetState("Nope");
  EXPECT_EQ(builder().current_state(), "Big");
  // The size part is taken whether or not the name was a state.
  builder().SetState("Nope,300,200");
  EXPECT_EQ(builder().current_state(), "Big");
  // The position is kept; only the size comes from the suffix.
  EXPECT_EQ(main_window().bounds(), (Rect{10, 20, 300, 200}));
}

TEST_F(StatesTest, CommaFormResizesOnlyWithTwoPositiveNumbers) {
  struct Case {
    const char* text;
    Rect expected;
  } cases[] = {
      {"Big,800,600", {10, 20, 800, 600}},
      {"Big,800", {10, 20, 100, 80}},
      {"Big,0,600", {10, 20, 100, 80}},
      {"Big,800,600,5", {10, 20, 100, 80}},
      {"Big,wide,600", {10, 20, 100, 80}},
  };
  // The suffix needs exactly two positive integers. A missing, zero, extra or non-numeric value
  // leaves the size alone, but the state still applies.
  for (const auto& c : cases) {
    Show(10, 20, 100, 80);
    builder().SetState(c.text);
    EXPECT_EQ(main_window().bounds(), c.expected) << c.text;
    EXPECT_EQ(builder().current_state(), "Big") << c.text;
  }
}

TEST_F(StatesTest, ZOrderOfTheStateIsRestackedAtTheEnd) {
  builder().SetState("Stack");
  auto stack = [&](const char* name) {
    return static_cast<platform::HeadlessSurface&>(Element<TBButton>(name).control()->native()).stack_order();
  };
  // The higher ZOrder ends up above, restacked after all blocks have run.
  EXPECT_GT(stack("A"), stack("B"));
}

TEST_F(StatesTest, BadLineStopsTheStateAndTheWindowGoesOn) {
  builder().SetState("Big");
  EXPECT_THROW(builder().SetState("Broken"), Error);
  // The Title block before the bad line took effect, while the Text line after the bad Top was
  // never reached.
  EXPECT_EQ(title().text(), "broken");
  EXPECT_EQ(Element<TBLabel>("Other").text(), "");
  EXPECT_EQ(builder().current_state(), "Big");
  // Open's block has no end, so reading runs past the state's lines and throws.
  EXPECT_THROW(builder().SetState("Open"), Error);

  // The command swallows it; later states apply as before.
  TBAction action(builder());
  action.set_target("Main Dialog");
  action.set_command("Set State");
  action.set_parameter("Broken");
  // Run through an action, Set State catches the error.
  EXPECT_NO_THROW(ExecuteAction(action));
  builder().SetState("Big");
  EXPECT_EQ(title().text(), "second");
}

TEST_F(StatesTest, MismatchedBlockTypeDoesNoHarm) {
  EXPECT_NO_THROW(builder().SetState("Mixed"));
  // The button took Left=3 from the label block.
  EXPECT_EQ(Element<TBButton>("A").left(), 3);
}

TEST_F(StatesTest, MainDialogBlockMaximisesEveryTimeWithoutResizing) {
  builder().SetState("Max");
  EXPECT_EQ(main_window().window_state(), platform::WindowState::Maximized);
  // Width=900 is stored, but the window keeps its 100 x 80 size.
  EXPECT_EQ(main_window().bounds(), (Rect{0, 0, 100, 80}));
  main_window().SetWindowState(platform::WindowState::Normal);
  // The window is maximized again after being set back to Normal.
  builder().SetState("Max");
  EXPECT_EQ(main_window().window_state(), platform::WindowState::Maximized);
  EXPECT_EQ(builder().main_dialog().width(), 900);
}

}  // namespace
}  // namespace kib::testing
