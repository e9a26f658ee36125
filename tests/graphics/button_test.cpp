/*
 * Tests for TKibButton, which shows one of four pictures (normal, over, pressed, disabled)
 * according to pointer and enabled state. It resizes itself and its native surface to that picture
 * while keeping the top-left corner fixed. ButtonFixture gives the decoder four pictures of
 * distinct sizes and hands the button a RecordingSurface. It keeps a raw pointer to that surface
 * to send input events and read back bounds, shape count and the enabled flag.
 */
#include "graphics/kib_button.h"

#include <gtest/gtest.h>

#include "skin_world.h"

namespace kib {
namespace {

using platform::MouseButton;
using test::RecordingSurface;

struct ButtonFixture {
  // Pictures of distinct sizes so that the shown one can be told by its size.
  ButtonFixture() {
    world.decoder.Add("n.bmp", TBitmap32(20, 10));
    world.decoder.Add("o.bmp", TBitmap32(21, 10));
    world.decoder.Add("p.bmp", TBitmap32(30, 15));
    world.decoder.Add("d.bmp", TBitmap32(23, 10));
    // The button owns the surface, and native stays valid only while button lives.
    auto owned = std::make_unique<RecordingSurface>();
    native = owned.get();
    // A deliberately wrong 5x5 size, so the tests can see it replaced by the picture's size at
    // corner (40,50).
    native->bounds_ = Rect{40, 50, 5, 5};
    button = std::make_unique<TKibButton>(std::move(owned), *world.cache);
  }
  void Names(const char* n, const char* o, const char* p, const char* d) {
    button->set_image_normal(n);
    button->set_image_over(o);
    button->set_image_pressed(p);
    button->set_image_disabled(d);
  }
  std::string Shown() const { return button->graphic().file_name(); }

  // world is declared before button, so the button, which holds the cache, is destroyed first.
  test::SkinWorld world;
  RecordingSurface* native;
  std::unique_ptr<TKibButton> button;
};

TEST(KibButton, PicturesFollowThePointerAndTheButton) {
  struct Step {
    const char* what;
    std::string picture;
  };
  ButtonFixture f;
  f.Names("n.bmp", "o.bmp", "p.bmp", "d.bmp");
  auto& ev = f.native->input();
  // Step names with no match do nothing. The point (-5,2) lies left of the button.
  auto run = [&](const std::string& what) {
    if (what == "enable") f.button->SetEnabled(true);
    if (what == "disable") f.button->SetEnabled(false);
    if (what == "enter") ev.OnMouseEnter();
    if (what == "leave") ev.OnMouseLeave();
    if (what == "press") ev.OnMouseDown({MouseButton::Left, {2, 2}});
    if (what == "right press") ev.OnMouseDown({MouseButton::Right, {2, 2}});
    if (what == "release inside") ev.OnMouseUp({MouseButton::Left, {2, 2}});
    if (what == "right release inside") ev.OnMouseUp({MouseButton::Right, {2, 2}});
    if (what == "move out") ev.OnMouseMove({MouseButton::Left, {-5, 2}});
    if (what == "move in") ev.OnMouseMove({MouseButton::Left, {2, 2}});
    if (what == "release outside") ev.OnMouseUp({MouseButton::Left, {-5, 2}});
  };
  // While pressed, moving out shows the pressed picture and moving back in shows the over picture.
  // The right button presses too. When disabled, enter and press leave the disabled picture.
  const Step steps[] = {
      {"enable", "n.bmp"},          {"enter", "o.bmp"},           {"press", "p.bmp"},
      {"release inside", "o.bmp"},  {"leave", "n.bmp"},           {"enter", "o.bmp"},
      {"press", "p.bmp"},           {"move out", "p.bmp"},        {"move in", "o.bmp"},
      {"move out", "p.bmp"},        {"release outside", "n.bmp"}, {"right press", "p.bmp"},
      {"right release inside", "o.bmp"}, {"disable", "d.bmp"},    {"enter", "d.bmp"},
      {"press", "d.bmp"},           {"enable", "n.bmp"},
  };
  for (const Step& s : steps) {
    run(s.what);
    EXPECT_EQ(f.Shown(), s.picture) << "after " << s.what;
  }
}

TEST(KibButton, TakesTheSizeOfItsPictureWithItsCornerFixed) {
  ButtonFixture f;
  f.Names("n.bmp", "o.bmp", "p.bmp", "d.bmp");
  f.button->SetEnabled(true);
  EXPECT_EQ(f.button->bounds(), (Rect{40, 50, 20, 10}));
  f.native->input().OnMouseDown({MouseButton::Left, {2, 2}});
  EXPECT_EQ(f.button->bounds(), (Rect{40, 50, 30, 15}));
  EXPECT_EQ(f.native->bounds_, (Rect{40, 50, 30, 15}));
  EXPECT_EQ(f.button->bitmap().width(), 30);
  f.native->input().OnMouseUp({MouseButton::Left, {25, 12}});  // inside the larger picture
  EXPECT_EQ(f.button->bounds(), (Rect{40, 50, 21, 10}));
}

TEST(KibButton, EmptyOrRepeatedNamesKeepThePicture) {
  ButtonFixture f;
  // The over and disabled names are empty and the pressed name repeats the normal one, so every
  // state shows n.bmp.
  f.Names("n.bmp", "", "n.bmp", "");
  f.button->SetEnabled(true);
  // The shape count after the first picture, so that any later rebuild would show up.
  const int shapes = f.native->shape_count;
  f.native->input().OnMouseEnter();
  f.native->input().OnMouseDown({MouseButton::Left, {2, 2}});
  EXPECT_EQ(f.Shown(), "n.bmp");
  EXPECT_EQ(f.native->shape_count, shapes);  // never rebuilt after the first picture
  f.button->SetEnabled(false);
  EXPECT_EQ(f.Shown(), "n.bmp");
  // The disabled state still reaches the native surface even though the picture stays.
  EXPECT_FALSE(f.native->enabled);
}

TEST(KibButton, ClickNeedsPressAndReleaseInside) {
  ButtonFixture f;
  f.Names("n.bmp", "o.bmp", "p.bmp", "d.bmp");
  f.button->SetEnabled(true);
  int clicks = 0;
  f.button->on_click = [&] { ++clicks; };
  auto& ev = f.native->input();
  ev.OnMouseDown({MouseButton::Left, {2, 2}});
  ev.OnMouseUp({MouseButton::Left, {2, 2}});
  // The press, move out and release outside produce no click, so only the first press and release
  // count.
  ev.OnMouseDown({MouseButton::Left, {2, 2}});
  ev.OnMouseMove({MouseButton::Left, {-5, 2}});
  ev.OnMouseUp({MouseButton::Left, {-5, 2}});
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kib
