/*
 * Checks how panels are placed, stacked, dragged, hidden and repainted. MenuPanelStays is tested
 * on its own as a pure hit test. The other tests load Panel blocks, some repeated inside State
 * blocks, then drive the builder's SetState or ChangeState, the headless pointer and the headless
 * clock, and read each panel's headless window. A panel's bounds depend on the main window's
 * position and on its growth over the skin, so Show and SetState come before those checks. A menu
 * panel's hide timer only ticks when the headless clock is advanced.
 */
#include <gtest/gtest.h>

#include "elements/main_dialog.h"
#include "elements/panel.h"
#include "graphics/kib_form.h"
#include "headless/headless_platform.h"
#include "visual/visual_fixture.h"

namespace kib::testing {
namespace {

using platform::MouseButton;
using platform::MouseEvent;

constexpr std::uint32_t kKey = 0xFFFF00FF;  // magenta, the colour "$FF00FF"

TEST(MenuPanelStays, InsideOverAVisiblePixelOnly) {
  TBitmap32 bitmap(4, 4);
  bitmap.Fill(0xFF102030);
  bitmap.SetPixel(1, 1, kKey);
  Rect window{100, 50, 6, 6};  // larger than its bitmap
  // The local point is the pointer less the window origin. (100,50) is pixel 0,0, which is opaque,
  // and (101,51) is the key pixel. The right edge at 106 is excluded, and x 104 or y 54 lie past
  // the 4-pixel bitmap, so those count as leaving too.
  struct Case {
    Point pointer;
    bool stays;
  } cases[] = {
      {{100, 50}, true},  {{101, 51}, false},  // key colour
      {{99, 50}, false},  {{106, 50}, false},  // outside the window
      {{104, 50}, false}, {{100, 54}, false},  // inside the window, outside the bitmap
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MenuPanelStays(window, c.pointer, bitmap, kKey), c.stays) << c.pointer.x << "," << c.pointer.y;
  }
}

class PanelTest : public VisualTest {
 protected:
  platform::HeadlessWindow& panel_window(const std::string& name) {
    // Panel windows come from the headless platform, so the cast reaches their bounds and move
    // counters.
    return static_cast<platform::HeadlessWindow&>(Element<TBPanel>(name).window());
  }
};

TEST_F(PanelTest, RelativePanelKeepsItsOffsetFromTheMainWindow) {
  Picture("skin.bmp", 100, 80);
  Picture("pad.bmp", 30, 20);
  // The same blocks are loaded once and again inside the Normal state, so SetState replays them
  // after that state's MainDialog block has applied the skin.
  std::vector<std::string> panels = {
      "Object=Panel", "Name=Fixed", "Style=Relative", "Bitmap=pad.bmp", "Left=300", "Top=200",
      "Alignment=left,top", "end",
      "Object=Panel", "Name=Right", "Style=Relative", "Bitmap=pad.bmp", "Left=300", "Top=200",
      "Alignment=right,top", "end",
      "Object=Panel", "Name=West", "Style=Menu", "Bitmap=pad.bmp", "Left=50", "Top=200",
      "Alignment=left,top", "end"};
  std::vector<std::string> lines = {"Object=MainDialog", "Bitmap=skin.bmp", "OLeft=100", "OTop=50",
                                    "end"};
  lines.insert(lines.end(), panels.begin(), panels.end());
  lines.insert(lines.end(), {"Object=State", "Name=Normal", "Object=MainDialog", "end"});
  lines.insert(lines.end(), panels.begin(), panels.end());
  lines.push_back("endState");
  Load(lines);
  Show(20, 30, 140, 80);
  builder().SetState("Normal");
  // The offset from the skin origin is kept: 20 + 300 - 100 = 220 and 30 + 200 - 50 = 180.
  EXPECT_EQ(panel_window("Fixed").bounds(), (Rect{220, 180, 30, 20}));
  // Right-anchored panels add the growth: the 140 window less the 100 skin is 40, so 220 + 40 =
  // 260.
  EXPECT_EQ(panel_window("Right").bounds(), (Rect{260, 180, 30, 20}));
  // West is 20 + 50 - 100 = -30, which is off the left of the screen.
  EXPECT_EQ(panel_window("West").bounds(), (Rect{-30, 180, 30, 20}));
  EXPECT_TRUE(panel_window("Fixed").stay_on_top());

  // They follow the main window when it moves or changes size.
  Show(70, 30, 150, 80);
  // With the window at 70 and 150 wide, Fixed is at 70 + 200 = 270, and a growth of 50 puts Right
  // at 320.
  EXPECT_EQ(panel_window("Fixed").bounds(), (Rect{270, 180, 30, 20}));
  EXPECT_EQ(panel_window("Right").bounds(), (Rect{320, 180, 30, 20}));

  // Pressing on a relative panel drags the main window.
  Element<TBPanel>("Fixed").form().on_mouse_down(MouseEvent{MouseButton::Left, {1, 1}});
  // Pressing on a relative panel starts a system move of the main window, not of the panel.
  EXPECT_EQ(main_window().system_moves(), 1);
}

TEST_F(PanelTest, FreePanelTopMovesOnlyWhenTheStateIsSet) {
  Picture("pad.bmp", 30, 20);
  Load({"Object=Panel", "Name=Free", "Style=Free", "Bitmap=pad.bmp", "Left=10", "Top=20", "end",
        "Object=State", "Name=Moved", "Object=Panel", "Name=Free", "Left=40", "Top=50", "end",
        "endState",  //
        "Object=State", "Name=Again", "Object=Panel", "Name=Free", "Left=60", "Top=70", "end",
        "endState"});
  EXPECT_EQ(panel_window("Free").bounds(), (Rect{10, 0, 30, 20}));  // at load: no top
  // ChangeState applies Left but not Top, so the top stays 0; the SetState below moves both.
  builder().ChangeState("Again");
  EXPECT_EQ(panel_window("Free").bounds(), (Rect{60, 0, 30, 20}));
  builder().SetState("Moved");
  EXPECT_EQ(panel_window("Free").bounds(), (Rect{40, 50, 30, 20}));
}

TEST_F(PanelTest, StyleDecidesStackingAndDragging) {
  Picture("pad.bmp", 30, 20);
  Load({"Object=Panel", "Name=Free", "Style=Free", "Bitmap=pad.bmp", "end",                //
        "Object=Panel", "Name=Floating", "Style=FreeFloat", "Bitmap=pad.bmp", "end",     //
        "Object=Panel", "Name=Turned", "Style=Free", "Style=Menu", "Bitmap=pad.bmp", "end"});
  EXPECT_FALSE(panel_window("Free").stay_on_top());
  EXPECT_TRUE(panel_window("Floating").stay_on_top());
  // Only the left button starts a drag; the right one does nothing.
  Element<TBPanel>("Free").form().on_mouse_down(MouseEvent{MouseButton::Right, {1, 1}});
  EXPECT_EQ(panel_window("Free").system_moves(), 0);
  Element<TBPanel>("Free").form().on_mouse_down(MouseEvent{MouseButton::Left, {1, 1}});
  EXPECT_EQ(panel_window("Free").system_moves(), 1);
  // A free panel turned into a menu keeps its drag handler.
  Element<TBPanel>("Turned").form().on_mouse_down(MouseEvent{MouseButton::Left, {1, 1}});
  EXPECT_EQ(panel_window("Turned").system_moves(), 1);
  // The Turned drag moved its own window, not the main window.
  EXPECT_EQ(main_window().system_moves(), 0);
}

TEST_F(PanelTest, MenuPanelHidesWhenThePointerLeavesItsPixels) {
  // The left 20 columns are opaque and the right 20 are the key colour.
  PatternPicture("menu.bmp", 40, 30, [](int x, int) { return x < 20 ? 0xFF202020u : kKey; });
  Load({"Object=Panel", "Name=Menu", "Style=Menu", "Bitmap=menu.bmp", "InvisibleColor=$FF00FF",
        "end", "Object=State", "Name=Normal", "Object=Panel", "Name=Menu", "end", "endState"});
  builder().SetState("Normal");
  TBPanel& menu = Element<TBPanel>("Menu");
  Rect at = panel_window("Menu").bounds();
  EXPECT_FALSE(panel_window("Menu").visible());

  platform().pointer_position = Point{at.left + 5, at.top + 5};
  // ShowPanel shows the panel and starts the hide timer, which checks on each tick whether the
  // pointer is still over an opaque pixel.
  menu.ShowPanel();
  EXPECT_TRUE(panel_window("Menu").visible());
  EXPECT_TRUE(menu.hide_timer().active());
  platform().headless_clock().Advance(300);
  EXPECT_TRUE(panel_window("Menu").visible());

  platform().pointer_position = Point{at.left + 25, at.top + 5};  // over the key colour
  // One tick with the pointer on a key pixel hides the panel and stops the timer.
  platform().headless_clock().Advance(30);
  EXPECT_FALSE(panel_window("Menu").visible());
  EXPECT_FALSE(menu.hide_timer().active());

  // Hidden by a command, the timer runs on until its next failing test.
  platform().pointer_position = Point{at.left + 5, at.top + 5};
  menu.ShowPanel();
  menu.HidePanel();
  EXPECT_TRUE(menu.hide_timer().active());
  platform().pointer_position = Point{-500, -500};
  // With the pointer off the panel, the next tick's check fails and the timer stops.
  platform().headless_clock().Advance(30);
  EXPECT_FALSE(menu.hide_timer().active());
}

TEST_F(PanelTest, VisibleMenuPanelStartsItsTimerAtOnce) {
  Picture("pad.bmp", 30, 20);
  Load({"Object=Panel", "Name=Menu", "Style=Menu", "Bitmap=pad.bmp", "Visible=1", "end"});
  // Visible=1 at load shows the menu panel and starts its timer without any ShowPanel call.
  EXPECT_TRUE(panel_window("Menu").visible());
  EXPECT_TRUE(Element<TBPanel>("Menu").hide_timer().active());
  platform().pointer_position = Point{-1, -1};
  platform().headless_clock().Advance(30);
  EXPECT_FALSE(panel_window("Menu").visible());
}

TEST_F(PanelTest, StateGivesTheOutlineAndTheBitmapsSize) {
  Picture("small.bmp", 30, 20);
  Picture("big.bmp", 60, 50);
  Load({"Object=Panel", "Name=P", "Style=Free", "Bitmap=small.bmp", "end",  //
        "Object=State", "Name=Big", "Object=Panel", "Name=P", "Bitmap=big.bmp", "end", "endState"});
  builder().SetState("Big");
  TKibForm& form = Element<TBPanel>("P").form();
  // Applying the state's bitmap sets the alpha shape with threshold 100 and colour-key
  // transparency, and sizes the window to the new 60 x 50 bitmap.
  EXPECT_EQ(form.shape_mode(), ShapeMode::shAlpha);
  EXPECT_EQ(form.alpha_threshold(), 100);
  EXPECT_EQ(form.graphic().transparency_mode(), TransparencyMode::tmColorKey);
  EXPECT_EQ(panel_window("P").bounds().width, 60);
  EXPECT_EQ(panel_window("P").bounds().height, 50);
}

TEST_F(PanelTest, AStatesPictureOfTheSameSizeShowsAtOnce) {
  Picture("red.bmp", 30, 20, 0xFFFF0000);
  Picture("blue.bmp", 30, 20, 0xFF0000FF);
  Load({"Object=Panel", "Name=P", "Style=Free", "Bitmap=red.bmp", "Visible=1", "end",  //
        "Object=State", "Name=Blue", "Object=Panel", "Name=P", "Bitmap=blue.bmp", "end",
        "endState"});
  platform::HeadlessWindow& window = panel_window("P");
  // Paint once, so that red is on screen before the state changes.
  window.SimulatePaint(true);
  EXPECT_EQ(window.PresentedPixel(5, 5), 0xFFFF0000u);
  builder().SetState("Blue");
  // A repaint is due without anything else happening to the window.
  EXPECT_TRUE(window.SimulatePaint(false));
  EXPECT_EQ(window.PresentedPixel(5, 5), 0xFF0000FFu);
}

}  // namespace
}  // namespace kib::testing
