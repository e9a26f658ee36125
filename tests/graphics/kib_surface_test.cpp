#include <gtest/gtest.h>

#include <stdexcept>

#include "graphics/kib_form.h"
#include "graphics/color_key.h"
#include "graphics/kib_frame.h"
#include "graphics/surface_batch.h"
#include "skin_world.h"

namespace kib {
namespace {

// The rectangles of a region as a list, to compare with one.
std::vector<Rect> RectList(std::span<const Rect> rects) { return {rects.begin(), rects.end()}; }

using test::MakeBitmap;
using test::RecordingSurface;
using test::Tag;

// A 100x60 skin: opaque, with a red (keyed) 2-pixel border and one red hole at (50, 30).
TBitmap32 KeyedSkin() {
  return MakeBitmap(100, 60, [](int x, int y) -> Pixel32 {
    const bool border = x < 2 || y < 2 || x >= 98 || y >= 58;
    return border || (x == 50 && y == 30) ? 0xFFFF0000u : 0xFF000000u | static_cast<Pixel32>(x * 2 + y);
  });
}

struct FormFixture {
  FormFixture() {
    world.decoder.Add("skin.bmp", KeyedSkin());
    auto owned = std::make_unique<RecordingSurface>();
    native = owned.get();
    native->bounds_ = Rect{10, 20, 100, 60};
    form = std::make_unique<TKibForm>(std::move(owned), *world.cache);
  }
  // What the main window gets from a state: keyed, cut at 100, then the file.
  void ApplySkinState() {
    form->graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
    form->graphic().SetKeyColor(0x000000FF);
    form->SetAlphaThreshold(100);
    form->SetShapeMode(ShapeMode::shAlpha);
    form->graphic().set_slice_rect(SliceEdges{10, 10, 30, 30});
    form->graphic().SetFileName("skin.bmp");
  }
  test::SkinWorld world;
  RecordingSurface* native;
  std::unique_ptr<TKibForm> form;
};

TEST(KibForm, NoSkinMeansAnEmptyPictureAndARectangle) {
  FormFixture f;
  f.form->SetShapeMode(ShapeMode::shRectangle);
  EXPECT_TRUE(f.form->bitmap().empty());
  EXPECT_EQ(f.native->shape, (std::vector<Rect>{{0, 0, 100, 60}}));
  // In shAlpha without a file, a size change keeps the outline it had.
  f.form->SetShapeMode(ShapeMode::shAlpha);
  const int shapes = f.native->shape_count;
  f.native->UserResize(120, 70);
  EXPECT_EQ(f.native->shape_count, shapes);
}

TEST(KibForm, KeyedSkinCutsTheOutlineAndHoles) {
  FormFixture f;
  f.ApplySkinState();
  EXPECT_EQ(f.form->scale_mode(), TScaleMode::smStretch);
  EXPECT_EQ(f.form->bitmap().width(), 100);
  const Region& region = f.form->region();
  EXPECT_FALSE(region.Contains(Point{1, 10}));   // border keyed out
  EXPECT_TRUE(region.Contains(Point{2, 10}));
  EXPECT_FALSE(region.Contains(Point{50, 30}));  // the hole
  EXPECT_TRUE(region.Contains(Point{51, 30}));
  EXPECT_EQ(f.native->shape, RectList(region.rects()));
  // Rows 2..57, one run each except the row with the hole.
  EXPECT_EQ(region.rects().size(), 56u + 1u);
}

// Inside a batch the skin settings, a size change and the nine-slice switch
// of a window's start cut its outline once, when the batch closes, into the
// outline that cutting at every step gives.
TEST(KibForm, ABatchCutsOnceWhatEveryStepWouldHaveCut) {
  FormFixture step_by_step;
  step_by_step.ApplySkinState();
  step_by_step.form->SetBounds(Rect{10, 20, 140, 90});
  step_by_step.form->graphic().SetNineSlice(true);

  FormFixture batched;
  const int shapes = batched.native->shape_count;
  {
    const SurfaceBatch batch;
    batched.ApplySkinState();
    batched.form->SetBounds(Rect{10, 20, 140, 90});
    {
      const SurfaceBatch nested;  // closing an inner batch settles nothing yet
      batched.form->graphic().SetNineSlice(true);
    }
    EXPECT_EQ(batched.native->shape_count, shapes);
  }
  EXPECT_EQ(batched.native->shape_count, shapes + 1);
  EXPECT_EQ(RectList(batched.form->region().rects()), RectList(step_by_step.form->region().rects()));
  EXPECT_EQ(batched.native->shape, step_by_step.native->shape);
  ASSERT_EQ(batched.form->bitmap().width(), 140);
  EXPECT_EQ(batched.form->bitmap().Pixel(70, 45), step_by_step.form->bitmap().Pixel(70, 45));
}

// A surface that goes away while a batch is open leaves it; one left
// waiting by an exception settles when it paints.
TEST(KibForm, ABatchSurvivesSurfacesGoingAndExceptions) {
  {
    const SurfaceBatch batch;
    FormFixture gone;
    gone.ApplySkinState();
    FormFixture stays;
    stays.ApplySkinState();
    gone.form.reset();
    stays.form.reset();
  }
  FormFixture f;
  const int shapes = f.native->shape_count;
  try {
    const SurfaceBatch batch;
    f.ApplySkinState();
    throw std::runtime_error("a block that does not load");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(f.native->shape_count, shapes);
  f.form->Paint();
  EXPECT_EQ(f.native->shape_count, shapes + 1);
  EXPECT_FALSE(f.form->region().Contains(Point{50, 30}));
  EXPECT_TRUE(f.form->region().Contains(Point{51, 30}));
}

TEST(KibForm, NineSliceFollowsEverySizeChange) {
  FormFixture f;
  f.ApplySkinState();
  f.form->graphic().SetNineSlice(true);
  EXPECT_EQ(f.form->scale_mode(), TScaleMode::smNormal);
  f.native->UserResize(250, 80);
  ASSERT_EQ(f.form->bitmap().width(), 250);
  ASSERT_EQ(f.form->bitmap().height(), 80);
  // The top-right corner moved with the width, keyed border and all.
  EXPECT_EQ(f.form->bitmap().Pixel(249, 5) >> 24, 0u);
  EXPECT_EQ(f.form->bitmap().Pixel(247, 5), KeyedSkin().Pixel(97, 5));
  EXPECT_EQ(f.form->bitmap().Pixel(180, 5), KeyedSkin().Pixel(30, 5));
  EXPECT_TRUE(f.form->region().Contains(Point{247, 5}));
  EXPECT_FALSE(f.form->region().Contains(Point{248, 5}));
  // The form shows the new picture at its next paint.
  f.native->input().OnPaint();
  EXPECT_EQ(f.native->presented.width, 250);
  EXPECT_EQ(f.native->Shown(180, 5), KeyedSkin().Pixel(30, 5));
  // Smaller than its corners: no fault, still a picture of that size.
  f.native->UserResize(5, 3);
  EXPECT_EQ(f.form->bitmap().width(), 5);
  f.native->UserResize(0, 0);
  EXPECT_TRUE(f.form->bitmap().empty());
  EXPECT_TRUE(f.native->shape.empty());
}

TEST(KibForm, RectangleShapeKeepsThePictureAtItsOwnSizeAndStretchesWhenPainting) {
  FormFixture f;
  f.form->graphic().SetFileName("skin.bmp");
  f.native->UserResize(200, 120);
  EXPECT_EQ(f.form->bitmap().width(), 100);
  EXPECT_EQ(f.native->shape, (std::vector<Rect>{{0, 0, 200, 120}}));
  f.native->input().OnPaint();
  EXPECT_EQ(f.native->Shown(199, 119), KeyedSkin().Pixel(99, 59) | 0xFF000000u);
}

TEST(KibForm, ThresholdAndShapeModeRecutRules) {
  FormFixture f;
  f.ApplySkinState();
  const int shapes = f.native->shape_count;
  f.form->SetAlphaThreshold(100);
  EXPECT_EQ(f.native->shape_count, shapes);
  f.form->SetShapeMode(ShapeMode::shAlpha);
  EXPECT_EQ(f.native->shape_count, shapes + 1);
  f.form->SetAlphaThreshold(255);  // nothing is above 255
  EXPECT_TRUE(f.native->shape.empty());
}

TEST(KibFrame, StretchesItsSkinToItsSizeAndRepaintsAtOnce) {
  test::SkinWorld world;
  world.decoder.Add("b.bmp", MakeBitmap(10, 10, Tag));
  auto owned = std::make_unique<RecordingSurface>();
  RecordingSurface* native = owned.get();
  native->bounds_ = Rect{0, 0, 20, 5};
  TKibFrame frame(std::move(owned), *world.cache);
  const int invalidations = native->invalidate_count;
  frame.graphic().SetFileName("b.bmp");
  EXPECT_GT(native->invalidate_count, invalidations);
  EXPECT_EQ(frame.bitmap().width(), 20);
  EXPECT_EQ(frame.bitmap().Pixel(19, 4), Tag(9, 9));
  frame.SetBounds(Rect{0, 0, 40, 40});
  EXPECT_EQ(frame.bitmap().width(), 40);
  frame.Paint();
  EXPECT_EQ(native->Shown(39, 39), Tag(9, 9));
}

}  // namespace
}  // namespace kib

namespace kib {
namespace {

// Pictures of one pixel and of 8000 pixels along one side, in every
// composition a window makes of them, at sizes down to nothing.
TEST(KibForm, ExtremePictureSizes) {
  test::SkinWorld world;
  world.decoder.Add("one.bmp", test::MakeBitmap(1, 1, test::Tag));
  world.decoder.Add("wide.bmp", test::MakeBitmap(8000, 1, test::Tag));
  world.decoder.Add("tall.bmp", test::MakeBitmap(1, 8000, test::Tag));
  for (const char* file : {"one.bmp", "wide.bmp", "tall.bmp"}) {
    auto owned = std::make_unique<RecordingSurface>();
    RecordingSurface* native = owned.get();
    native->bounds_ = Rect{0, 0, 300, 200};
    TKibForm form(std::move(owned), *world.cache);
    form.graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
    form.graphic().SetKeyColor(0x000000FF);
    form.SetAlphaThreshold(100);
    form.SetShapeMode(ShapeMode::shAlpha);
    form.graphic().SetFileName(file);
    for (bool nine : {false, true}) {
      form.graphic().SetNineSlice(nine);
      for (Size size : {Size{300, 200}, Size{1, 1}, Size{0, 5}, Size{25, 25}, Size{1000, 3}}) {
        native->UserResize(size.width, size.height);
        native->input().OnPaint();
        EXPECT_EQ(native->presented.width, size.height > 0 ? size.width : 0) << file;
        for (const Rect& r : form.region().rects())
          ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right() <= size.width && r.bottom() <= size.height) << file;
        // Stretched, every pixel of these opaque skins is inside.
        if (!nine && size.width > 0 && size.height > 0) {
          EXPECT_EQ(form.region().rects().size(), static_cast<std::size_t>(size.height)) << file;
        }
      }
    }
  }
}

// An 8000 by 8000 skin through each step a window takes with it.
TEST(KibForm, HugePictureSteps) {
  TBitmap32 huge(8000, 8000);
  huge.Fill(0xFF000000u);
  huge.FillRect(Rect{0, 0, 8000, 1}, 0xFFFF0000u);
  ApplyColorKey(huge, ColorToPixel(0x000000FF));
  const Region region = RegionFromAlpha(huge, 100);
  EXPECT_EQ(region.rects().size(), 7999u);
  NineSliceComposer composer;
  for (Size size : {Size{300, 200}, Size{20, 9000}, Size{1, 1}}) {
    TBitmap32 window(size.width, size.height);
    composer.Compose(window, huge, SliceEdges{10, 10, 7990, 7990});
    if (size.width < 20) continue;  // smaller than the corners: only no fault
    EXPECT_EQ(window.Pixel(0, 0) >> 24, 0u);  // the keyed top row stays at the top
    EXPECT_EQ(window.Pixel(0, size.height - 1), 0xFF000000u);
  }
}

}  // namespace
}  // namespace kib
