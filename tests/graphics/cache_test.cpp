#include "graphics/bitmap_cache.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "graphics/named_bitmaps.h"
#include "graphics/skin_graphic.h"
#include "graphics/substitute_picture.h"
#include "skin_world.h"

namespace kib {
namespace {

using test::MakeBitmap;
using test::Tag;

bool IsSubstitute(const TBitmap32& b) {
  const TBitmap32& s = SubstitutePicture();
  return b.width() == s.width() && b.height() == s.height() &&
         std::equal(b.Pixels().begin(), b.Pixels().end(), s.Pixels().begin());
}

TEST(SubstitutePicture, IsABlackMarkOnWhite) {
  const TBitmap32& s = SubstitutePicture();
  ASSERT_EQ(s.width(), 100);
  ASSERT_EQ(s.height(), 100);
  int black = 0, white = 0;
  for (Pixel32 p : s.Pixels()) {
    black += p == 0xFF000000u;
    white += p == 0xFFFFFFFFu;
  }
  EXPECT_EQ(black + white, 100 * 100);
  EXPECT_GT(black, 600);   // a mark of some weight
  EXPECT_GT(white, 7000);  // on a white ground
  EXPECT_EQ(s.Pixel(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(s.Pixel(50, 80), 0xFF000000u);  // the dot
}

TEST(BitmapCache, NamesIgnoreCaseAndKeepTheirFirstForm) {
  test::SkinWorld w;
  w.decoder.Add("data/Graphics/Skin.bmp", MakeBitmap(3, 2, Tag));
  TBitmap32& first = w.cache->FetchBitmap("Graphics/Skin.bmp");
  TBitmap32& second = w.cache->FetchBitmap("GRAPHICS/SKIN.BMP");
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.Pixel(2, 1), Tag(2, 1));
  EXPECT_EQ(w.cache->UseCount("graphics/skin.bmp"), 1);
  EXPECT_EQ(w.cache->EntryName("graphics/skin.bmp"), "Graphics/Skin.bmp");
  EXPECT_EQ(w.decoder.decode_count, 1);
}

TEST(BitmapCache, UnloadablePicturesGiveTheSubstituteOnce) {
  test::SkinWorld w;
  w.missing_but_present = {"broken.bmp", "picture.png"};
  for (const char* name : {"missing.bmp", "broken.bmp", "picture.png", ""}) {
    EXPECT_TRUE(IsSubstitute(w.cache->FetchBitmap(name))) << name;
    const int lookups = w.lookups, decodes = w.decoder.decode_count;
    EXPECT_TRUE(IsSubstitute(w.cache->FetchBitmap(name))) << name;
    EXPECT_EQ(w.lookups, lookups) << "asked the disk again for " << name;
    EXPECT_EQ(w.decoder.decode_count, decodes);
  }
  EXPECT_EQ(w.cache->size(), 4u);
}

TEST(BitmapCache, SweepKeepsOnlyPicturesRequestedThreeTimes) {
  test::SkinWorld w;
  EXPECT_TRUE(w.timer->active());
  EXPECT_EQ(w.timer->interval(), 60000);
  // name -> requests after the one that made the entry, before the first sweep
  struct Case {
    const char* name;
    int more_requests;
    bool survives;
  };
  const Case cases[] = {{"zero.bmp", 0, false}, {"one.bmp", 1, false}, {"two.bmp", 2, false},
                        {"three.bmp", 3, true}, {"nine.bmp", 9, true}};
  for (const Case& c : cases)
    for (int i = 0; i <= c.more_requests; ++i) w.cache->FetchBitmap(c.name);
  w.Advance(59999);
  EXPECT_EQ(w.cache->size(), 5u);  // not swept before the minute is up
  w.Advance(1);
  for (const Case& c : cases) {
    EXPECT_EQ(w.cache->UseCount(c.name).has_value(), c.survives) << c.name;
    if (c.survives) {
      EXPECT_EQ(w.cache->UseCount(c.name), 0) << c.name;
    }
  }
  // Survivors start again from 0: two requests are not enough for the next.
  w.cache->FetchBitmap("three.bmp");
  w.cache->FetchBitmap("three.bmp");
  for (int i = 0; i < 3; ++i) w.cache->FetchBitmap("nine.bmp");
  w.Advance(60000);
  EXPECT_FALSE(w.cache->UseCount("three.bmp"));
  EXPECT_TRUE(w.cache->UseCount("nine.bmp"));
  EXPECT_EQ(w.cache->size(), 1u);
}

TEST(NamedBitmaps, LoadANameOnceAndCountEveryLine) {
  test::SkinWorld w;
  TSKBitmaps registry(*w.cache);
  registry.AddBitmap("a.bmp");
  registry.AddBitmap("A.BMP");
  registry.AddBitmap("b.bmp");
  EXPECT_EQ(w.cache->size(), 2u);
  EXPECT_EQ(w.cache->UseCount("a.bmp"), 1);
}

struct GraphicFixture {
  GraphicFixture() {
    world.decoder.Add("skin.bmp", MakeBitmap(4, 1, [](int x, int) {
                        const Pixel32 colours[] = {0x10FF0000u, 0xFF00FF00u, 0x00FE0000u, 0xFFFF0000u};
                        return colours[x];
                      }));
    world.decoder.Add("other.bmp", TBitmap32(2, 2));
    graphic.SetOnGraphicChange([this](KGraphic&) { ++notifications; });
  }
  test::SkinWorld world;
  KGraphic graphic{*world.cache};
  int notifications = 0;
};

TEST(SkinGraphic, SettersNotifyOnlyOnChange) {
  GraphicFixture f;
  EXPECT_TRUE(f.graphic.GetBitmap().empty());
  f.graphic.SetFileName("skin.bmp");
  f.graphic.SetFileName("skin.bmp");
  f.graphic.SetFileName("");
  EXPECT_EQ(f.notifications, 1);
  f.graphic.SetFileName("SKIN.bmp");  // names compare exactly here
  EXPECT_EQ(f.notifications, 2);
  f.graphic.SetNineSlice(true);
  f.graphic.SetNineSlice(true);
  f.graphic.SetTransparencyMode(TransparencyMode::tmNone);
  EXPECT_EQ(f.notifications, 3);
  f.graphic.set_slice_rect(SliceEdges{1, 2, 3, 4});
  EXPECT_EQ(f.notifications, 3);
}

TEST(SkinGraphic, ColourKeyMakesTheMaskAndKeyChangesInNoneModeKeepThePicture) {
  GraphicFixture f;
  f.graphic.SetFileName("skin.bmp");
  const TBitmap32& plain = f.graphic.GetBitmap();
  EXPECT_EQ(plain.Pixel(0, 0), 0xFFFF0000u);  // tmNone: every alpha 255
  f.graphic.SetKeyColor(0x000000FF);          // red, still tmNone
  EXPECT_EQ(f.notifications, 2);
  EXPECT_EQ(f.graphic.GetBitmap().Pixel(0, 0), 0xFFFF0000u);
  f.graphic.SetTransparencyMode(TransparencyMode::tmColorKey);
  const TBitmap32& keyed = f.graphic.GetBitmap();
  const Pixel32 want[] = {0x00FF0000u, 0xFF00FF00u, 0xFFFE0000u, 0x00FF0000u};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(keyed.Pixel(x, 0), want[x]) << x;
  // Asking again without a change does not go to the cache.
  const auto uses = f.world.cache->UseCount("skin.bmp");
  f.graphic.GetBitmap();
  EXPECT_EQ(f.world.cache->UseCount("skin.bmp"), uses);
  // The private copy does not depend on the cache entry surviving a sweep.
  f.world.Advance(2 * 60000);
  EXPECT_EQ(f.world.cache->size(), 0u);
  EXPECT_EQ(f.graphic.GetBitmap().Pixel(1, 0), 0xFF00FF00u);
}

// A PNG's alpha is the author's outline: keying takes out the key colour and
// keeps every other pixel's alpha, at its own size and from its `@2x` art.
// Other formats keep their old meaning, every pixel but the key's opaque.
TEST(SkinGraphic, KeyingKeepsTheAlphaOfAPngOnly) {
  GraphicFixture f;
  const TBitmap32 picture = MakeBitmap(4, 1, [](int x, int) {
    const Pixel32 colours[] = {0x10FF8000u, 0x80123456u, 0x00FE0000u, 0xFFFF0000u};
    return colours[x];
  });
  f.world.decoder.Add("data/skin.png", picture);
  f.world.decoder.Add("data/skin@2x.png", MakeBitmap(8, 2, [](int x, int) { return x < 4 ? 0x40FF0000u : 0x9000FF00u; }));
  f.world.decoder.Add("data/flat.bmp", picture);
  const Pixel32 red = ColorToPixel(0x000000FF);
  struct Case {
    const char* name;
    std::array<Pixel32, 4> want;
  };
  const Case cases[] = {
      {"skin.png", {0x10FF8000u, 0x80123456u, 0x00FE0000u, 0x00FF0000u}},
      {"flat.bmp", {0xFFFF8000u, 0xFF123456u, 0xFFFE0000u, 0x00FF0000u}},
  };
  for (const Case& c : cases) {
    const TBitmap32& keyed = f.world.cache->FetchKeyedBitmap(c.name, red);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(keyed.Pixel(x, 0), c.want[static_cast<std::size_t>(x)]) << c.name << " " << x;
  }
  // The cache's own picture is untouched by keying.
  EXPECT_EQ(f.world.cache->FetchBitmap("skin.png").Pixel(3, 0), 0xFFFF0000u);
  // From the `@2x` picture: the key (pure red, alpha 0x40 in the file) goes,
  // the green keeps its 0x90.
  const TBitmap32& device = f.world.cache->FetchDeviceBitmap("skin.png", red, 2.0);
  ASSERT_EQ(device.width(), 8);
  EXPECT_EQ(device.Pixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(device.Pixel(7, 1), 0x9000FF00u);

  // A skin keyed by default (no InvisibleColor) keys black out of a BMP;
  // a PNG's black stays, its alpha alone cuts it, until a key is given.
  f.world.decoder.Add("data/black.png", MakeBitmap(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0x00000000u; }));
  f.world.decoder.Add("data/black.bmp", MakeBitmap(2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0x00000000u; }));
  for (const char* file : {"black.png", "black.bmp"}) {
    KGraphic skin(*f.world.cache);
    skin.SetFileName(file);
    skin.SetTransparencyMode(TransparencyMode::tmColorKey);
    const bool png = file == std::string("black.png");
    EXPECT_EQ(skin.GetBitmap().Pixel(0, 0), png ? 0xFF000000u : 0x00000000u) << file;
    EXPECT_EQ(skin.GetBitmap().Pixel(1, 0), 0x00000000u) << file;
    EXPECT_EQ(skin.GetDeviceBitmap(2.0, 100).Pixel(0, 0), png ? 0xFF000000u : 0x00000000u) << file;
    skin.SetKeyColor(0);  // black, given
    EXPECT_EQ(skin.GetBitmap().Pixel(0, 0), 0x00000000u) << file;
    EXPECT_EQ(skin.GetDeviceBitmap(2.0, 100).Pixel(0, 0), 0x00000000u) << file;
  }
}

// One decoded picture serves every graphic that shows the file, one keyed
// picture every graphic that keys it with the same colour, one substitute
// every file that cannot be loaded; keying never changes the cache's picture.
TEST(SkinGraphic, GraphicsOfOneFileShareOnePicture) {
  GraphicFixture f;
  auto graphic = [&](const char* file, TransparencyMode mode, TColor key) {
    auto g = std::make_unique<KGraphic>(*f.world.cache);
    g->SetFileName(file);
    g->SetKeyColor(key);
    g->SetTransparencyMode(mode);
    return g;
  };
  const TBitmap32& cached = f.world.cache->FetchBitmap("skin.bmp");
  auto plain1 = graphic("skin.bmp", TransparencyMode::tmNone, 0);
  auto plain2 = graphic("SKIN.BMP", TransparencyMode::tmNone, 0);
  auto red1 = graphic("skin.bmp", TransparencyMode::tmColorKey, 0x000000FF);
  auto red2 = graphic("skin.bmp", TransparencyMode::tmColorKey, 0x000000FF);
  auto green = graphic("skin.bmp", TransparencyMode::tmColorKey, 0x0000FF00);
  // tmNone makes every alpha 255: the file's picture has other alphas, so
  // those graphics share a private opaque copy only with themselves.
  EXPECT_FALSE(plain1->GetBitmap().SharesPixelsWith(cached));
  EXPECT_TRUE(red1->GetBitmap().SharesPixelsWith(red2->GetBitmap()));
  EXPECT_FALSE(red1->GetBitmap().SharesPixelsWith(green->GetBitmap()));
  EXPECT_EQ(red1->GetBitmap().Pixel(0, 0), 0x00FF0000u);
  EXPECT_EQ(green->GetBitmap().Pixel(1, 0), 0x0000FF00u);
  EXPECT_EQ(plain2->GetBitmap().Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(cached.Pixel(0, 0), 0x10FF0000u);
  EXPECT_EQ(cached.Pixel(2, 0), 0x00FE0000u);

  f.world.decoder.Add("opaque.bmp", MakeBitmap(2, 2, [](int, int) { return 0xFF123456u; }));
  auto opaque1 = graphic("opaque.bmp", TransparencyMode::tmNone, 0);
  auto opaque2 = graphic("opaque.bmp", TransparencyMode::tmNone, 0);
  EXPECT_TRUE(opaque1->GetBitmap().SharesPixelsWith(opaque2->GetBitmap()));
  EXPECT_TRUE(opaque1->GetBitmap().SharesPixelsWith(f.world.cache->FetchBitmap("opaque.bmp")));

  auto missing1 = graphic("missing1.bmp", TransparencyMode::tmNone, 0);
  auto missing2 = graphic("missing2.bmp", TransparencyMode::tmNone, 0);
  EXPECT_TRUE(missing1->GetBitmap().SharesPixelsWith(missing2->GetBitmap()));
  EXPECT_TRUE(missing1->GetBitmap().SharesPixelsWith(SubstitutePicture()));
  auto keyed_missing1 = graphic("missing1.bmp", TransparencyMode::tmColorKey, 0x00FFFFFF);
  auto keyed_missing3 = graphic("missing3.bmp", TransparencyMode::tmColorKey, 0x00FFFFFF);
  EXPECT_TRUE(keyed_missing1->GetBitmap().SharesPixelsWith(keyed_missing3->GetBitmap()));
  EXPECT_EQ(keyed_missing3->GetBitmap().Pixel(0, 0), 0x00FFFFFFu);  // white keyed out
  EXPECT_EQ(SubstitutePicture().Pixel(0, 0), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kib
