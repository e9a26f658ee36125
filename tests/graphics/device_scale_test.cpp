// Screens of more than one device pixel a logical pixel: which picture is
// drawn, how it is scaled, and that the window's picture and outline are made
// at device pixels while everything else stays logical.

#include "graphics/device_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "graphics/bitmap_cache.h"
#include "graphics/kib_form.h"
#include "graphics/kib_frame.h"
#include "graphics/resample.h"
#include "skin_world.h"

namespace kib {
namespace {

// The rectangles of a region as a list, to compare with one.
std::vector<Rect> RectList(std::span<const Rect> rects) { return {rects.begin(), rects.end()}; }

using test::MakeBitmap;
using test::RecordingSurface;

constexpr Pixel32 kRed = 0xFFFF0000u;  // the key colour of these skins (TColor 0x0000FF)
constexpr Pixel32 kOne = 0xFF102030u;  // the body of a picture
constexpr Pixel32 kTwo = 0xFF405060u;  // the body of its @2x picture

TEST(DeviceScale, Rules) {
  struct NameCase {
    const char* name;
    const char* high_density;
  };
  for (const NameCase& c : std::initializer_list<NameCase>{{"Graphics\\Skin.bmp", "Graphics\\Skin@2x.bmp"},
                                                           {"skin", "skin@2x"},
                                                           {"a.b\\skin", "a.b\\skin@2x"},
                                                           {"dir/.hidden", "dir/.hidden@2x"},
                                                           {"x.tar.gz", "x.tar@2x.gz"},
                                                           {"", ""}})
    EXPECT_EQ(HighDensityName(c.name), c.high_density) << c.name;

  for (double scale : {1.0, 1.25, 1.49}) EXPECT_FALSE(WantsHighDensity(scale)) << scale;
  for (double scale : {1.5, 2.0, 3.0}) EXPECT_TRUE(WantsHighDensity(scale)) << scale;

  struct LengthCase {
    int logical;
    double scale;
    int device;
  };
  for (const LengthCase& c : std::initializer_list<LengthCase>{
           {7, 1.5, 11}, {240, 1.5, 360}, {1, 1.25, 1}, {3, 1.25, 4}, {0, 2, 0}, {-3, 2, 0}, {5, 1, 5}})
    EXPECT_EQ(DeviceLength(c.logical, c.scale), c.device) << c.logical << " at " << c.scale;
  EXPECT_EQ(DeviceSlice(SliceEdges{10, 10, 30, 31}, 1.5), (SliceEdges{15, 15, 45, 47}));

  struct ResizeCase {
    Size from, to;
    ResizeKind kind;
  };
  for (const ResizeCase& c : std::initializer_list<ResizeCase>{{{10, 10}, {10, 10}, ResizeKind::Same},
                                                               {{10, 10}, {20, 20}, ResizeKind::Repeat},
                                                               {{3, 2}, {9, 6}, ResizeKind::Repeat},
                                                               {{10, 10}, {15, 15}, ResizeKind::Average},
                                                               {{20, 20}, {15, 15}, ResizeKind::Average},
                                                               {{10, 10}, {20, 30}, ResizeKind::Average}})
    EXPECT_EQ(ResizeKindFor(c.from, c.to), c.kind) << c.to.width << "x" << c.to.height;
}

TEST(DeviceScale, OutlinesForLogicalMasksKeepEveryTouchedPixel) {
  struct Case {
    double scale;
    std::vector<Rect> device;
    std::vector<Rect> logical;
  };
  for (const Case& c : std::initializer_list<Case>{
           {2, {{0, 0, 4, 2}}, {{0, 0, 2, 1}}},
           {2, {{1, 0, 1, 1}}, {{0, 0, 1, 1}}},
           // At 1.5 device pixel 2 lies in logical pixel 1 alone; 3..5 touch 2 and 3.
           {1.5, {{2, 0, 1, 1}}, {{1, 0, 1, 1}}},
           {1.5, {{3, 0, 3, 1}}, {{2, 0, 2, 1}}},
           // Runs that touch the same logical pixel merge; device rows 1..2 touch logical rows 0 and 1.
           {1.5, {{0, 0, 1, 1}, {2, 0, 1, 1}}, {{0, 0, 2, 1}}},
           {1.5, {{0, 1, 1, 2}}, {{0, 0, 1, 1}, {0, 1, 1, 1}}},
           {1.5, {}, {}}})
    EXPECT_EQ(platform::DeviceShapeToLogical(c.device, c.scale), c.logical) << c.scale;
}

TEST(ResampleArea, KeyedPixelsAddCoverageNotColourAndThinLinesStayEven) {
  // Half of the pixel is keyed out: the colour is the kept half's alone.
  const TBitmap32 half = MakeBitmap(2, 1, [](int x, int) { return x == 0 ? kOne : (kRed & 0x00FFFFFFu); });
  const TBitmap32 one = ResampleArea(half, Size{1, 1});
  EXPECT_EQ(one.Pixel(0, 0), (Pixel32{128} << 24) | (kOne & 0x00FFFFFFu));
  // All keyed: no coverage, the plain colour.
  const TBitmap32 none = ResampleArea(MakeBitmap(2, 2, [](int, int) { return kRed & 0x00FFFFFFu; }), Size{1, 1});
  EXPECT_EQ(none.Pixel(0, 0), kRed & 0x00FFFFFFu);
  // A uniform picture stays exactly uniform at any size.
  const TBitmap32 uniform = ResampleArea(MakeBitmap(3, 3, [](int, int) { return kOne; }), Size{5, 4});
  EXPECT_TRUE(std::all_of(uniform.Pixels().begin(), uniform.Pixels().end(), [](Pixel32 p) { return p == kOne; }));
  // Lines one pixel wide at an even and an odd column weigh 1.5 device
  // pixels each at 1.5, wherever they fall.
  const TBitmap32 lines = MakeBitmap(8, 1, [](int x, int) { return x == 1 || x == 4 ? 0xFF000000u : 0xFFFFFFFFu; });
  const TBitmap32 scaled = ResampleArea(lines, Size{12, 1});
  auto ink = [&](int from, int to) {
    double sum = 0;
    for (int x = from; x < to; ++x) sum += (255 - (scaled.Pixel(x, 0) & 0xFF)) / 255.0;
    return sum;
  };
  EXPECT_NEAR(ink(0, 4), 1.5, 0.01);
  EXPECT_NEAR(ink(4, 12), 1.5, 0.01);
}

// A 4x2 picture keyed at (0, 0) and a finer @2x picture beside it, keyed at
// (0, 0) only (a quarter of the logical pixel).
struct Pictures {
  Pictures() {
    world.decoder.Add("data/Graphics/Skin.bmp", MakeBitmap(4, 2, [](int x, int y) { return x + y == 0 ? kRed : kOne; }));
    world.decoder.Add("data/Graphics/Skin@2x.bmp",
                      MakeBitmap(8, 4, [](int x, int y) { return x + y == 0 ? kRed : kTwo; }));
    world.decoder.Add("data/Graphics/Alone.bmp", MakeBitmap(4, 2, [](int x, int y) { return x + y == 0 ? kRed : kOne; }));
    world.decoder.Add("data/Graphics/Missing@2x.bmp", MakeBitmap(8, 4, [](int, int) { return kTwo; }));
  }
  int HighDensityLookups() const {
    return static_cast<int>(std::count_if(world.looked_up.begin(), world.looked_up.end(),
                                          [](const std::string& n) { return n.find("@2x") != std::string::npos; }));
  }
  test::SkinWorld world;
};

TEST(DeviceBitmap, WhichPictureAtWhichScale) {
  struct Case {
    const char* name;
    double scale;
    Size size;
    Pixel32 body;  // the colour of pixel (3, 1)
    // The alpha of pixels (0, 0) and (1, 0): the share of each on kept
    // source pixels, 0 to 255.
    Pixel32 first_alpha, second_alpha;
  };
  for (const Case& c : std::initializer_list<Case>{
           // Below 1.5 the picture itself, scaled by averaging: (1, 0)
           // lies a quarter on the keyed pixel.
           {"Graphics/Skin.bmp", 1.25, {5, 3}, kOne, 0, 191},
           // From 1.5 on the @2x picture, at the device size: its keyed
           // pixel is a quarter of a logical one.
           {"Graphics/Skin.bmp", 1.5, {6, 3}, kTwo, 112, 255},
           {"Graphics/Skin.bmp", 2, {8, 4}, kTwo, 0, 255},
           {"Graphics/Skin.bmp", 3, {12, 6}, kTwo, 0, 128},
           // Without one, whole pixels repeated at 2.
           {"Graphics/Alone.bmp", 2, {8, 4}, kOne, 0, 0}}) {
    Pictures p;
    p.world.cache->FetchBitmap(c.name);
    const TBitmap32& device = p.world.cache->FetchDeviceBitmap(c.name, kRed, c.scale);
    EXPECT_EQ(device.width(), c.size.width) << c.name << " at " << c.scale;
    EXPECT_EQ(device.height(), c.size.height) << c.name << " at " << c.scale;
    EXPECT_EQ(device.Pixel(3, 1), c.body) << c.name << " at " << c.scale;
    EXPECT_EQ(device.Pixel(0, 0) >> 24, c.first_alpha) << c.name << " at " << c.scale;
    EXPECT_EQ(device.Pixel(1, 0) >> 24, c.second_alpha) << c.name << " at " << c.scale;
  }
  // Without a key the device picture is opaque, the @2x picture's key colour too.
  Pictures p;
  EXPECT_EQ(p.world.cache->FetchDeviceBitmap("Graphics/Skin.bmp", std::nullopt, 2).Pixel(0, 0), kRed);
}

TEST(DeviceBitmap, LooksForTheHighDensityPictureOnceAndOnlyWhenItWouldBeUsed) {
  Pictures p;
  KMediaList& cache = *p.world.cache;
  cache.FetchDeviceBitmap("Graphics/Skin.bmp", kRed, 1.25);
  EXPECT_EQ(p.HighDensityLookups(), 0);
  const TBitmap32& first = cache.FetchDeviceBitmap("Graphics/Skin.bmp", kRed, 2);
  EXPECT_EQ(&cache.FetchDeviceBitmap("Graphics/Skin.bmp", kRed, 2), &first);
  cache.FetchDeviceBitmap("Graphics/Skin.bmp", std::nullopt, 1.5);
  EXPECT_EQ(p.HighDensityLookups(), 1);
  EXPECT_EQ(cache.UseCount("Graphics/Skin.bmp"), 0) << "device pictures count no use";
  // A picture that could not be loaded shows the substitute, scaled, even
  // with an @2x file beside its name.
  const TBitmap32& missing = cache.FetchDeviceBitmap("Graphics/Missing.bmp", kRed, 2);
  EXPECT_EQ(missing.width(), 200);
  EXPECT_EQ(p.HighDensityLookups(), 1);
}

// The main window's life with the Pictures skin at 10x the size: a 40x20
// window from a 40x20 skin keyed along its top row, and a @2x skin keyed along
// its top row and in its first column, which no logical pixel could outline.
struct ScaledForm {
  explicit ScaledForm(double scale, bool with_2x = true) {
    world.decoder.Add("data/skin.bmp", MakeBitmap(40, 20, [](int, int y) { return y == 0 ? kRed : kOne; }));
    if (with_2x)
      world.decoder.Add("data/skin@2x.bmp",
                        MakeBitmap(80, 40, [](int x, int y) { return y <= 1 || x == 0 ? kRed : kTwo; }));
    auto owned = std::make_unique<RecordingSurface>();
    native = owned.get();
    native->scale = scale;
    native->bounds_ = Rect{0, 0, 40, 20};
    form = std::make_unique<TKibForm>(std::move(owned), *world.cache);
    form->graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
    form->graphic().SetKeyColor(0x000000FF);
    form->SetAlphaThreshold(100);
    form->SetShapeMode(ShapeMode::shAlpha);
    form->graphic().set_slice_rect(SliceEdges{5, 5, 35, 15});
    form->graphic().SetFileName("skin.bmp");
  }
  test::SkinWorld world;
  RecordingSurface* native;
  std::unique_ptr<TKibForm> form;
};

TEST(DeviceScaleForm, AtScaleOneNothingIsMadeOrLookedFor) {
  ScaledForm f(1.0);
  f.native->input().OnPaint();
  EXPECT_TRUE(std::as_const(*f.form).device_bitmap().empty());
  EXPECT_EQ(f.native->presented.scale, 1.0);
  EXPECT_EQ(f.native->presented.width, 40);
  EXPECT_FALSE(f.native->shape.empty());
  EXPECT_TRUE(f.native->device_shape.empty());
  for (const std::string& name : f.world.looked_up) EXPECT_EQ(name.find("@2x"), std::string::npos) << name;
}

TEST(DeviceScaleForm, PictureAndOutlineAtDevicePixelsLayoutLogical) {
  ScaledForm f(2.0);
  f.native->input().OnPaint();
  EXPECT_EQ(f.form->bitmap().width(), 40) << "the logical picture stays";
  EXPECT_EQ(f.form->graphic().GetBitmap().width(), 40);
  EXPECT_EQ(f.native->presented.width, 80);
  EXPECT_EQ(f.native->presented.height, 40);
  EXPECT_EQ(f.native->presented.scale, 2.0);
  EXPECT_EQ(f.native->Shown(5, 5) | kAlphaMask, kTwo);
  EXPECT_EQ(f.native->device_shape_scale, 2.0);
  EXPECT_EQ(f.native->device_shape, RectList(f.form->region().rects()));
  // The @2x skin's first column is cut: half a logical pixel.
  EXPECT_FALSE(f.form->region().Contains(Point{0, 5}));
  EXPECT_TRUE(f.form->region().Contains(Point{1, 5}));
  EXPECT_FALSE(f.form->region().Contains(Point{5, 1}));
  EXPECT_TRUE(f.form->region().Contains(Point{5, 2}));

  // Nine pieces at a new size: the corners keep their device size.
  f.form->graphic().SetNineSlice(true);
  f.native->UserResize(60, 30);
  f.native->input().OnPaint();
  EXPECT_EQ(f.native->presented.width, 120);
  EXPECT_EQ(f.native->presented.height, 60);
  EXPECT_FALSE(f.form->region().Contains(Point{119, 1}));
  EXPECT_TRUE(f.form->region().Contains(Point{119, 2}));
  EXPECT_FALSE(f.form->region().Contains(Point{0, 59}));
}

TEST(DeviceScaleForm, FractionalScaleSettlesTheOutlineOnWhatIsDrawn) {
  ScaledForm f(1.5, false);
  f.native->input().OnPaint();
  const TBitmap32& drawn = f.form->device_bitmap();
  ASSERT_EQ(drawn.width(), 60);
  ASSERT_EQ(drawn.height(), 30);
  // Every device pixel is in or out, and the outline is exactly the pixels in.
  const Region& region = f.form->region();
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const Pixel32 alpha = drawn.Pixel(x, y) >> 24;
      ASSERT_TRUE(alpha == 0 || alpha == 255) << x << "," << y;
      ASSERT_EQ(region.Contains(Point{x, y}), alpha == 255) << x << "," << y;
    }
  }
  // The keyed logical row 0 covers device rows 0 and half of 1: row 1 is
  // half covered (alpha 128 before settling), so it stays in.
  EXPECT_FALSE(region.Contains(Point{10, 0}));
  EXPECT_TRUE(region.Contains(Point{10, 1}));
  EXPECT_EQ(drawn.Pixel(10, 1), kOne) << "no trace of the key colour at the edge";
}

TEST(DeviceScaleForm, FollowsTheScaleOfTheScreen) {
  ScaledForm f(1.0);
  f.native->scale = 2.0;
  f.native->input().OnDeviceScaleChanged();
  f.native->input().OnPaint();
  EXPECT_EQ(f.native->presented.width, 80);
  EXPECT_EQ(f.native->device_shape_scale, 2.0);
  EXPECT_FALSE(f.form->region().Contains(Point{0, 5}));
  // Back on a screen of scale 1: the logical picture and outline, nothing kept.
  f.native->scale = 1.0;
  f.native->input().OnDeviceScaleChanged();
  f.native->input().OnPaint();
  EXPECT_EQ(f.native->presented.width, 40);
  EXPECT_EQ(f.native->presented.scale, 1.0);
  EXPECT_TRUE(std::as_const(*f.form).device_bitmap().empty());
  EXPECT_EQ(f.native->shape, RectList(f.form->region().rects()));
  EXPECT_TRUE(f.form->region().Contains(Point{0, 5}));
}

TEST(DeviceScaleFrame, AChildSurfaceGetsItsPictureAndOutlineAtDevicePixels) {
  test::SkinWorld world;
  world.decoder.Add("b.bmp", MakeBitmap(10, 10, [](int x, int y) { return x + y < 3 ? kRed : kOne; }));
  auto owned = std::make_unique<RecordingSurface>();
  RecordingSurface* native = owned.get();
  native->scale = 1.5;
  native->bounds_ = Rect{4, 4, 10, 10};
  TKibFrame frame(std::move(owned), *world.cache);
  frame.graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
  frame.graphic().SetKeyColor(0x000000FF);
  frame.SetAlphaThreshold(100);
  frame.SetShapeMode(ShapeMode::shAlpha);
  frame.graphic().SetFileName("b.bmp");
  frame.Paint();
  EXPECT_EQ(native->presented.width, 15);
  EXPECT_EQ(native->presented.scale, 1.5);
  EXPECT_EQ(native->device_shape, RectList(frame.region().rects()));
  EXPECT_EQ(native->Shown(0, 0) >> 24, 0u) << "cut pixels are clear for blending";
  EXPECT_EQ(native->Shown(14, 14), kOne);
  EXPECT_EQ(frame.bounds(), (Rect{4, 4, 10, 10})) << "placed in logical pixels";
}

}  // namespace
}  // namespace kib
