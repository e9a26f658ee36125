/*
 * Tests button elements built from skin-description lines on the headless platform of VisualTest.
 * The tests cover which parent gets a control, which picture and size it shows, where anchors
 * place it, what a Move command does on mouse-down, and how screen readers, keyboard activation
 * and enabling see it. Most tests go through LoadButtons, which writes the pictures, loads the
 * lines, shows the window and only then enters state "Normal". Input is injected by casting a
 * control's native surface to HeadlessSurface and calling its input handler, as the platform
 * would.
 */
#include <gtest/gtest.h>

#include "elements/button.h"
#include "elements/main_dialog.h"
#include "elements/label.h"
#include "elements/panel.h"
#include "graphics/kib_button.h"
#include "visual/visual_fixture.h"

namespace kib::testing {
namespace {

using platform::MouseButton;
using platform::MouseEvent;

class ButtonTest : public VisualTest {
 protected:
  // A 100 x 80 skin; the state "Normal" puts the skin on and places the
  // buttons; the window is 40 x 20 larger than its skin.
  void LoadButtons(std::initializer_list<std::string> buttons) {
    // The pictures differ in size so that bounds reveal which one is shown: b.bmp is 16x12 and
    // b_off.bmp is 20x14.
    Picture("skin.bmp", 100, 80);
    Picture("b.bmp", 16, 12);
    Picture("b_off.bmp", 20, 14);
    Picture("pad.bmp", 200, 150);
    std::vector<std::string> lines = {"Object=MainDialog", "Bitmap=skin.bmp", "end",
                                      "Object=Panel", "Name=Pad", "Style=Free", "Bitmap=pad.bmp",
                                      "end", "Object=Label", "Name=Caption", "Parent=Main Dialog",
                                      "end"};
    lines.insert(lines.end(), buttons.begin(), buttons.end());
    lines.insert(lines.end(), {"Object=State", "Name=Normal", "Object=MainDialog", "end"});
    // The button lines are repeated inside state "Normal", so a state change reapplies them after
    // the window is shown.
    lines.insert(lines.end(), buttons.begin(), buttons.end());
    lines.push_back("endState");
    Load(lines);
    // 140x100 against the 100x80 skin gives the 40 by 20 growth that right- and bottom-anchored
    // buttons are shifted by.
    Show(0, 0, 140, 100);
    builder().SetState("Normal");
  }
};

TEST_F(ButtonTest, ParentDecidesWhereTheButtonLives) {
  LoadButtons({"Object=Button", "Name=Lost", "Mask=b.bmp", "end",                        //
               "Object=Button", "Name=OnLabel", "Parent=Caption", "Mask=b.bmp", "end",   //
               "Object=Button", "Name=OnMain", "Parent=main dialog", "Mask=b.bmp", "end",
               "Object=Button", "Name=OnPad", "Parent=pad", "Mask=b.bmp", "end"});
  // A button with no Parent and one whose Parent is a Label get no control. Parent names resolve
  // regardless of case ("main dialog", "pad").
  EXPECT_EQ(Element<TBButton>("Lost").control(), nullptr);
  EXPECT_EQ(Element<TBButton>("OnLabel").control(), nullptr);
  EXPECT_TRUE(Element<TBButton>("OnMain").on_main_window());
  EXPECT_EQ(Element<TBButton>("OnPad").parent_window(), &Element<TBPanel>("Pad").window());
  // Enabled after loading: the normal picture at its own size.
  EXPECT_EQ(Element<TBButton>("OnMain").bounds(), (Rect{0, 0, 16, 12}));
}

TEST_F(ButtonTest, PicturesNamedBeforeTheParentReachTheControl) {
  // Named before "Parent" made the control, and kept when a second "Parent"
  // makes it anew on another window.
  Picture("b.bmp", 16, 12);
  Picture("b_off.bmp", 20, 14);
  Picture("pad.bmp", 200, 150);
  // The second Parent moves the control from Pad to the main window, and the Mask and Pressed
  // values named earlier must survive both moves.
  Load({"Object=Panel", "Name=Pad", "Style=Free", "Bitmap=pad.bmp", "end",  //
        "Object=Button", "Name=Early", "Mask=b.bmp", "Pressed=b_off.bmp", "Parent=Pad",
        "Parent=Main Dialog", "end"});
  TBButton& early = Element<TBButton>("Early");
  ASSERT_NE(early.control(), nullptr);
  EXPECT_TRUE(early.on_main_window());
  EXPECT_EQ(early.normal_image(), "b.bmp");
  EXPECT_EQ(early.bounds(), (Rect{0, 0, 16, 12}));
  auto& surface = static_cast<platform::HeadlessSurface&>(early.control()->native());
  // A left press at (1,1) swaps in the Pressed picture, and the bounds follow its 20x14 size.
  surface.input().OnMouseDown(MouseEvent{MouseButton::Left, {1, 1}});
  EXPECT_EQ(early.control()->graphic().file_name(), "b_off.bmp");
  EXPECT_EQ(early.bounds(), (Rect{0, 0, 20, 14}));
}

TEST_F(ButtonTest, PlaceButtonByAnchorsAndGrowth) {
  LoadButtons({"Object=Button", "Name=TopLeft", "Parent=Main Dialog", "Mask=b.bmp", "Left=10",
               "Top=20", "Alignment=left,top", "end",  //
               "Object=Button", "Name=Corner", "Parent=Main Dialog", "Mask=b.bmp", "Left=10",
               "Top=20", "Alignment=bottom,right", "end",  //
               "Object=Button", "Name=Capital", "Parent=Main Dialog", "Mask=b.bmp", "Left=10",
               "Top=20", "Alignment=Right", "end",  //
               "Object=Button", "Name=OnPad", "Parent=Pad", "Mask=b.bmp", "Left=10", "Top=20",
               "Alignment=right", "end"});
  EXPECT_EQ(Element<TBButton>("TopLeft").bounds(), (Rect{10, 20, 16, 12}));
  // Anchored right and bottom, the position grows with the window: 10+40 = 50 and 20+20 = 40. A
  // lone capitalised "Right" is expected to land in the same place.
  EXPECT_EQ(Element<TBButton>("Corner").bounds(), (Rect{50, 40, 16, 12}));
  EXPECT_EQ(Element<TBButton>("Capital").bounds(), (Rect{50, 40, 16, 12}));
  // On the panel, the same anchor leaves the button at its Left and Top.
  EXPECT_EQ(Element<TBButton>("OnPad").bounds(), (Rect{10, 20, 16, 12}));

  // Anchored to the lower right corner it keeps its distance while the window grows.
  Show(0, 0, 240, 130);
  // With the window now 240x130, the growth over the skin is 140 by 50, giving 10+140 = 150 and
  // 20+50 = 70.
  EXPECT_EQ(Element<TBButton>("Corner").bounds(), (Rect{150, 70, 16, 12}));
  EXPECT_EQ(Element<TBButton>("TopLeft").bounds(), (Rect{10, 20, 16, 12}));
}

TEST_F(ButtonTest, DraggingCommandsRunOnMouseDownWithTheSoundFirst) {
  // Only click.wav exists, so the second button's missing.wav lets the test check that an absent
  // sound plays nothing.
  WriteFile("click.wav");
  LoadButtons({"Object=Button", "Name=Mover", "Parent=Main Dialog", "Mask=b.bmp",
               "Pressed=b_off.bmp", "Sound=click.wav", "Object=Action", "Target=Main Dialog",
               "Command=Move", "end", "end",  //
               "Object=Button", "Name=Max", "Parent=Main Dialog", "Mask=b.bmp",
               "Sound=missing.wav", "Object=Action", "Target=Main Dialog", "Command=Maximize",
               "end", "end"});
  TKibButton& mover = *Element<TBButton>("Mover").control();
  // A Move command is bound to mouse-down, not to click, so the drag can start while the button is
  // held.
  ASSERT_TRUE(mover.on_mouse_down);
  EXPECT_FALSE(mover.on_click);
  // Pressed as the native side reports it: the surface takes the pointer first.
  auto& surface = static_cast<platform::HeadlessSurface&>(mover.native());
  // Even a right-button press starts one system move and plays the sound asynchronously, and no
  // mouse capture is left afterwards.
  surface.input().OnMouseDown(MouseEvent{MouseButton::Right, {1, 1}});
  EXPECT_EQ(main_window().system_moves(), 1);
  EXPECT_FALSE(surface.mouse_capture());
  // The press does not show the pressed picture: the drag took the mouse-down.
  EXPECT_EQ(mover.graphic().file_name(), "b.bmp");
  ASSERT_EQ(platform().headless_sound().plays().size(), 1u);
  EXPECT_EQ(platform().headless_sound().plays()[0].path, data_dir() + "click.wav");
  EXPECT_EQ(platform().headless_sound().plays()[0].mode, platform::PlayMode::Async);

  TKibButton& max = *Element<TBButton>("Max").control();
  ASSERT_TRUE(max.on_click);
  // Maximize runs through on_click, called directly here.
  max.on_click();
  EXPECT_EQ(main_window().window_state(), platform::WindowState::Maximized);
  EXPECT_EQ(platform().headless_sound().plays().size(), 1u);  // a missing sound is skipped
}

TEST_F(ButtonTest, ScreenReadersAndTheKeyboardFindAndPressButtons) {
  LoadButtons({"Object=Button", "Name=Max", "Parent=Main Dialog", "Mask=b.bmp",
               "Hint=Make the window big", "Object=Action", "Target=Main Dialog",
               "Command=Maximize", "end", "end",  //
               "Object=Button", "Name=Mover", "Parent=Main Dialog", "Mask=b.bmp",
               "Object=Action", "Target=Main Dialog", "Command=Move", "end", "end",  //
               "Object=Edit", "Name=Search", "Parent=Main Dialog", "Style=Simple", "end"});
  auto& max = static_cast<platform::HeadlessSurface&>(Element<TBButton>("Max").control()->native());
  auto& mover = static_cast<platform::HeadlessSurface&>(Element<TBButton>("Mover").control()->native());
  // Named by the hint, else by the element's name.
  EXPECT_EQ(max.accessible_role(), platform::AccessibleRole::PushButton);
  EXPECT_EQ(max.accessible_name(), "Make the window big");
  EXPECT_EQ(mover.accessible_name(), "Mover");
  // The dragging button is named but no Tab stop: nothing presses it from
  // the keyboard.
  EXPECT_EQ(mover.accessible_role(), platform::AccessibleRole::Grip);
  // A press without the mouse runs the action like a click; a dragging
  // button has nothing to drag without a pointer.
  ASSERT_NE(mover.input_handler(), nullptr);
  // Keyboard or accessibility activation of the dragging button starts no system move.
  mover.input().OnActivate();
  EXPECT_EQ(main_window().system_moves(), 0);
  max.input().OnActivate();
  EXPECT_EQ(main_window().window_state(), platform::WindowState::Maximized);
  // A disabled button can't be pressed either way.
  builder().main_dialog().Restore();
  Element<TBButton>("Max").set_enabled(false);
  max.input().OnActivate();
  EXPECT_EQ(main_window().window_state(), platform::WindowState::Normal);
  // The simple Edit makes one platform edit, named for screen readers by its element name.
  ASSERT_EQ(platform().edits().size(), 1u);
  EXPECT_EQ(platform().edits()[0]->accessible_name(), "Search");
}

TEST_F(ButtonTest, StateSkinsEnablesAndDisables) {
  LoadButtons({"Object=Button", "Name=Back", "Parent=Main Dialog", "Mask=b.bmp",
               "Disabled=b_off.bmp", "Visible=0", "Hint=Go back", "end"});
  TBButton& back = Element<TBButton>("Back");
  EXPECT_EQ(static_cast<platform::HeadlessSurface&>(back.control()->native()).tool_tip(), "Go back");
  // The shape and transparency modes are checked here without any line setting them.
  EXPECT_EQ(back.control()->shape_mode(), ShapeMode::shAlpha);
  EXPECT_EQ(back.control()->graphic().transparency_mode(), TransparencyMode::tmColorKey);
  // Visible=0 hides the native surface, while the hint still becomes its tool tip.
  EXPECT_FALSE(back.control()->native().visible());
  // Disabling swaps in the Disabled picture and resizes to it. Enabling again brings back the mask
  // picture.
  back.set_enabled(false);
  EXPECT_EQ(back.control()->graphic().file_name(), "b_off.bmp");
  EXPECT_EQ(back.bounds(), (Rect{0, 0, 20, 14}));
  back.set_enabled(true);
  EXPECT_EQ(back.control()->graphic().file_name(), "b.bmp");
}

TEST_F(ButtonTest, StateChangingOnlyTheMaskShowsTheNewPicture) {
  LoadButtons({"Object=Button", "Name=B", "Parent=Main Dialog", "Mask=b.bmp", "end"});
  // Loads an extra state that changes only the Mask. Entering it must still redraw and resize the
  // button.
  Load({"Object=State", "Name=Other", "Object=Button", "Name=B", "Mask=b_off.bmp", "end",
        "endState"});
  builder().SetState("Other");
  EXPECT_EQ(Element<TBButton>("B").control()->graphic().file_name(), "b_off.bmp");
  EXPECT_EQ(Element<TBButton>("B").bounds(), (Rect{0, 0, 20, 14}));
}

TEST_F(ButtonTest, BadValueStopsTheButtonsBlock) {
  Picture("b.bmp", 16, 12);
  // A non-numeric Left aborts the load with Error.
  EXPECT_THROW(Load({"Object=Button", "Name=B", "Left=x", "end"}), Error);
}

}  // namespace
}  // namespace kib::testing
