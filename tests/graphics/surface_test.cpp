/*
 * These tests build a TZSurface around a RecordingSurface double, then change its bounds, picture,
 * colour and scale mode, paint it, and check the back buffer and the pixels and size the native
 * side was given. Painting goes either through Paint() or through the native input's OnPaint().
 * The last test feeds mouse events through the same input and checks the order of the surface's
 * callbacks and when the native side holds the capture.
 */
#include "graphics/skinned_surface.h"

#include <gtest/gtest.h>

#include "doubles.h"

namespace kib {
namespace {

using test::RecordingSurface;

// Owns the surface and keeps a raw pointer to the native double it hands over; the pointer is
// valid only while `surface` lives.
struct SurfaceFixture {
  explicit SurfaceFixture(SurfaceKind kind, Rect bounds = Rect{0, 0, 100, 50}) {
    auto owned = std::make_unique<RecordingSurface>();
    // Taken before the move, since `owned` is empty afterwards.
    native = owned.get();
    // Set before the surface is built, so the surface starts from these bounds.
    native->bounds_ = bounds;
    surface = std::make_unique<TZSurface>(kind, std::move(owned));
  }
  RecordingSurface* native;
  std::unique_ptr<TZSurface> surface;
};

TEST(SkinnedSurface, BackBufferGrowsWithAMarginAndShrinksOnlyWellBelowIt) {
  SurfaceFixture f(SurfaceKind::Form);
  struct Step {
    int w, h, buffer_w, buffer_h;
  };
  // A buffer that must grow gets 40 pixels of margin, and one that must shrink goes to the exact
  // size once the surface is more than 40 below it. Width 100 gives 140; 120 still fits; 150 gives
  // 190; 150 keeps 190 (190 - 40 = 150 is not below); 149 shrinks to 149. Height 49 is below 90 -
  // 40 and becomes 49; 10 is not below 49 - 40 and keeps 49; 8 becomes 8. A 0x0 surface gives a
  // 0x0 buffer, and 1x1 grows to 41x41.
  const Step steps[] = {
      {100, 50, 140, 90}, {120, 50, 140, 90}, {150, 50, 190, 90}, {170, 50, 190, 90}, {190, 50, 190, 90},
      {150, 50, 190, 90}, {149, 50, 149, 90}, {149, 51, 149, 90}, {149, 49, 149, 49}, {149, 10, 149, 49},
      {149, 8, 149, 8},
      {0, 0, 0, 0},       {1, 1, 41, 41},
  };
  for (const Step& s : steps) {
    f.surface->SetBounds(Rect{0, 0, s.w, s.h});
    // Paints the way the platform would, through the native input, rather than by calling Paint().
    f.native->input().OnPaint();
    EXPECT_EQ(f.surface->back_buffer().width(), s.buffer_w) << s.w << "x" << s.h;
    EXPECT_EQ(f.surface->back_buffer().height(), s.buffer_h) << s.w << "x" << s.h;
    // What is presented always has the surface's size, not the larger size of the buffer.
    EXPECT_EQ(f.native->presented.width, s.w);
    EXPECT_EQ(f.native->presented.height, s.h);
  }
}

TEST(SkinnedSurface, NormalModeFillsTheUncoveredBandsWithTheBackground) {
  SurfaceFixture f(SurfaceKind::Frame, Rect{0, 0, 300, 150});
  // The colour is given in another byte order than Pixel32: 0x000000FF here is shown as 0xFFFF0000
  // below.
  f.surface->set_color(0x000000FF);  // red
  TBitmap32 picture(200, 100);
  picture.Fill(0xFF00FF00u);
  f.surface->SetBitmap(picture);
  f.surface->SetScaleMode(TScaleMode::smNormal);
  f.surface->Paint();
  // In normal mode the picture sits unscaled at the top left; the strips to its right and below it
  // take the background colour.
  EXPECT_EQ(f.surface->BitmapRect(), (Rect{0, 0, 200, 100}));
  EXPECT_EQ(f.native->Shown(199, 99), 0xFF00FF00u);
  EXPECT_EQ(f.native->Shown(200, 0), 0xFFFF0000u);    // right band
  EXPECT_EQ(f.native->Shown(299, 99), 0xFFFF0000u);
  EXPECT_EQ(f.native->Shown(0, 100), 0xFFFF0000u);    // bottom band
  EXPECT_EQ(f.native->Shown(299, 149), 0xFFFF0000u);

  // Stretched, the picture covers the surface at every size.
  f.surface->SetScaleMode(TScaleMode::smStretch);
  // Includes a tall narrow surface and a 1x1 one; every fifth pixel in each direction is sampled.
  for (Size size : {Size{300, 150}, Size{37, 411}, Size{1, 1}}) {
    f.surface->SetBounds(Rect{0, 0, size.width, size.height});
    f.surface->Paint();
    for (int y = 0; y < size.height; y += 5)
      for (int x = 0; x < size.width; x += 5) ASSERT_EQ(f.native->Shown(x, y), 0xFF00FF00u);
  }
}

TEST(SkinnedSurface, APictureThatFillsTheSurfaceIsShownWithoutACopy) {
  SurfaceFixture f(SurfaceKind::Frame, Rect{0, 0, 200, 100});
  f.surface->set_color(0x000000FF);  // red
  TBitmap32 green(200, 100);
  green.Fill(0xFF00FF00u);
  f.surface->SetBitmap(green);
  f.surface->SetScaleMode(TScaleMode::smNormal);
  f.surface->Paint();
  // A picture exactly the size of the surface becomes the back buffer itself, so no pixels are
  // copied.
  EXPECT_TRUE(f.surface->back_buffer().SharesPixelsWith(f.surface->bitmap()));
  EXPECT_EQ(f.native->presented.width, 200);
  EXPECT_EQ(f.native->presented.height, 100);
  EXPECT_EQ(f.native->Shown(199, 99), 0xFF00FF00u);

  // A new picture shows at the next paint of a frame.
  TBitmap32 blue(200, 100);
  blue.Fill(0xFF0000FFu);
  // A frame shows the new picture at the next Paint without an Invalidate.
  f.surface->SetBitmap(blue);
  f.surface->Paint();
  EXPECT_EQ(f.native->Shown(0, 0), 0xFF0000FFu);

  // Larger than the picture, the surface is rendered in a back buffer again
  // (from the picture now shown, with the background around it); and back.
  f.surface->SetBounds(Rect{0, 0, 300, 150});
  f.surface->Paint();
  // Once the surface is larger than the picture, the buffer is separate again and holds the
  // picture with the background around it.
  EXPECT_FALSE(f.surface->back_buffer().SharesPixelsWith(f.surface->bitmap()));
  EXPECT_EQ(f.native->Shown(10, 10), 0xFF0000FFu);
  EXPECT_EQ(f.native->Shown(250, 120), 0xFFFF0000u);  // the red background
  f.surface->SetBitmap(green);
  f.surface->SetBounds(Rect{0, 0, 200, 100});
  f.surface->Paint();
  EXPECT_EQ(f.native->Shown(10, 10), 0xFF00FF00u);
  f.surface->SetBounds(Rect{0, 0, 300, 150});
  f.surface->Paint();
  // The rebuilt buffer is drawn from the green picture now set, so it cannot still hold the blue
  // of the earlier buffer.
  EXPECT_EQ(f.native->Shown(10, 10), 0xFF00FF00u);  // not the blue of the last back buffer
}

TEST(SkinnedSurface, AnEmptyPictureOrANonOpaqueOnePaintsTheWholeBackground) {
  SurfaceFixture f(SurfaceKind::Frame, Rect{0, 0, 4, 4});
  f.surface->set_color(0x00FF0000);  // blue
  // With no picture set yet, the whole surface is the background.
  f.surface->Paint();
  EXPECT_EQ(f.native->Shown(3, 3), 0xFF0000FFu);
  TBitmap32 picture(2, 2);
  picture.Fill(0xFF00FF00u);
  // A Blend picture is not taken as covering its area: its 2x2 pixels show and the background
  // fills the rest.
  picture.set_draw_mode(DrawMode::Blend);
  f.surface->SetBitmap(picture);
  f.surface->SetScaleMode(TScaleMode::smNormal);
  f.surface->Paint();
  EXPECT_EQ(f.native->Shown(0, 0), 0xFF00FF00u);
  EXPECT_EQ(f.native->Shown(3, 3), 0xFF0000FFu);
}

TEST(SkinnedSurface, ExtentByScaleMode) {
  SurfaceFixture f(SurfaceKind::Frame, Rect{0, 0, 300, 150});
  // Only the picture's size matters here: 200x50 on a 300x150 surface.
  f.surface->bitmap().SetSize(200, 50);
  struct Case {
    TScaleMode mode;
    float scale;
    Size extent;
  };
  // Resize fits the width and keeps the aspect ratio: 300 / 200 = 1.5, and 50 * 1.5 = 75. Scale 0
  // is stored as 0.001, and 200 * 0.001 rounds down to an empty extent.
  const Case cases[] = {
      {TScaleMode::smNormal, 1, {200, 50}},  {TScaleMode::smStretch, 1, {300, 150}},
      {TScaleMode::smScale, 1.5f, {300, 75}}, {TScaleMode::smScale, 0.0f, {0, 0}},
      {TScaleMode::smResize, 1, {300, 75}},
  };
  for (const Case& c : cases) {
    f.surface->SetScaleMode(c.mode);
    f.surface->SetScale(c.scale);
    EXPECT_EQ(f.surface->BitmapExtent(), c.extent) << static_cast<int>(c.mode);
  }
  f.surface->SetScale(0);
  EXPECT_FLOAT_EQ(f.surface->scale(), 0.001f);  // 0 is stored as the minimum
  // The mode is still smResize from the last case; a surface of width 0 gives an empty extent.
  f.surface->SetBounds(Rect{0, 0, 0, 150});
  EXPECT_EQ(f.surface->BitmapExtent(), (Size{0, 0}));
}

// Runs both kinds. After the picture is redrawn in place and Changed() is called, a frame shows
// the new pixels at once, while a form keeps the old ones until Invalidate().
TEST(SkinnedSurface, AFrameRepaintsOnAChangedPictureAFormWaitsForAnInvalidate) {
  for (SurfaceKind kind : {SurfaceKind::Frame, SurfaceKind::Form}) {
    SurfaceFixture f(kind, Rect{0, 0, 2, 2});
    int changes = 0;
    f.surface->listeners().on_change = [&] { ++changes; };
    TBitmap32 picture(2, 2);
    picture.Fill(0xFF111111u);
    f.surface->SetBitmap(picture);
    f.surface->SetScaleMode(TScaleMode::smStretch);
    f.surface->Paint();
    EXPECT_EQ(f.native->Shown(1, 1), 0xFF111111u);

    // Redrawn at the same size.
    f.surface->bitmap().Fill(0xFF222222u);
    f.surface->bitmap().Changed();
    f.surface->Paint();
    const Pixel32 want = kind == SurfaceKind::Frame ? 0xFF222222u : 0xFF111111u;
    EXPECT_EQ(f.native->Shown(1, 1), want);
    f.surface->Invalidate();
    f.surface->Paint();
    EXPECT_EQ(f.native->Shown(1, 1), 0xFF222222u);
    // Only a lower bound is checked, because how many change events each step raises is not pinned
    // down here.
    EXPECT_GE(changes, 2);

    // Setting the scale mode it already has changes nothing.
    const int before = changes;
    // The mode is already smStretch, so no change event is raised.
    f.surface->SetScaleMode(TScaleMode::smStretch);
    EXPECT_EQ(changes, before);
  }
}

TEST(SkinnedSurface, PressCapturesAndALeftClickComesBeforeTheRelease) {
  SurfaceFixture f(SurfaceKind::Frame, Rect{0, 0, 10, 10});
  std::vector<std::string> log;
  // on_mouse_down and on_click are set on the surface itself; the other handlers are set on
  // listeners().
  f.surface->on_mouse_down = [&](const platform::MouseEvent&) { log.push_back("down"); };
  f.surface->listeners().on_mouse_up = [&](const platform::MouseEvent&) { log.push_back("up"); };
  f.surface->on_click = [&] { log.push_back("click"); };
  f.surface->listeners().on_mouse_enter = [&] { log.push_back("enter"); };
  f.surface->listeners().on_mouse_leave = [&] { log.push_back("leave"); };
  auto& ev = f.native->input();
  using platform::MouseButton;

  ev.OnMouseEnter();
  ev.OnMouseDown({MouseButton::Left, {5, 5}});
  // A left press takes the native capture, and its release gives it up.
  EXPECT_TRUE(f.native->capture);
  ev.OnMouseUp({MouseButton::Left, {5, 5}});
  EXPECT_FALSE(f.native->capture);
  // The click comes between the press and the release.
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "click", "up"}));

  // Dragging out while held leaves, coming back enters; releasing outside
  // raises no click.
  log.clear();
  ev.OnMouseDown({MouseButton::Left, {5, 5}});
  // A move outside the bounds while the button is held raises "leave" by itself; the native
  // OnMouseLeave that follows adds no second one.
  ev.OnMouseMove({MouseButton::Left, {15, 5}});
  ev.OnMouseLeave();  // the native side may report it as well: only one leave
  ev.OnMouseMove({MouseButton::Left, {5, 5}});
  // x = -1 is outside, so this move raises "leave" again, and the release there raises no click.
  ev.OnMouseMove({MouseButton::Left, {-1, 5}});
  ev.OnMouseUp({MouseButton::Left, {-1, 5}});
  EXPECT_EQ(log, (std::vector<std::string>{"down", "leave", "enter", "leave", "up"}));

  // A right press captures too, and its release ends the capture.
  ev.OnMouseDown({MouseButton::Right, {5, 5}});
  EXPECT_TRUE(f.native->capture);
  ev.OnMouseUp({MouseButton::Right, {5, 5}});
  EXPECT_FALSE(f.native->capture);
}

}  // namespace
}  // namespace kib
