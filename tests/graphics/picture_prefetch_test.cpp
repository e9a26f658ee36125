#include "graphics/picture_prefetch.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/pending_files.h"
#include "graphics/picture_file_decoder.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

// A 24-bit Windows bitmap of `width` x 2 pixels, all of one colour.
std::string Bmp24(int width, std::uint8_t blue, std::uint8_t green, std::uint8_t red) {
  const int stride = (width * 3 + 3) / 4 * 4;
  std::string b = "BM";
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
  };
  u32(static_cast<std::uint32_t>(54 + stride * 2));
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<std::uint32_t>(width));
  u32(2);
  b += '\1';
  b += '\0';
  b += '\x18';
  b += '\0';
  for (int i = 0; i < 6; ++i) u32(0);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < width; ++x) b += {static_cast<char>(blue), static_cast<char>(green), static_cast<char>(red)};
    b.append(static_cast<std::size_t>(stride - width * 3), '\0');
  }
  return b;
}

struct PrefetchFixture {
  PrefetchFixture() {
    dir.Write("Graphics/Skin.bmp", Bmp24(3, 10, 20, 30));
    dir.Write("Graphics/button.bmp", Bmp24(5, 40, 50, 60));
    dir.Write("broken.bmp", "BM not a picture");
  }
  std::string Path(const std::string& relative) const { return dir.dir() + relative; }
  testing::TempDir dir;
};

// A picture decoded ahead comes out as a decode of the file would, found
// under any spelling of its name, and only once; a damaged file, a name
// that is not a file and a file it was not asked for are the caller's to decode.
TEST(PicturePrefetch, HandsEachPictureOnceAsTheFileDecodes) {
  PrefetchFixture f;
  PicturePrefetch prefetch(f.dir.dir(), [] {
    return std::vector<std::string>{"graphics\\SKIN.BMP", "Graphics\\button.bmp", "broken.bmp", "missing.bmp"};
  });
  prefetch.Wait();
  const std::optional<platform::DecodedPicture> skin = PicturePrefetch::Take(f.Path("Graphics/Skin.bmp"));
  ASSERT_TRUE(skin);
  const platform::DecodedPicture read = ReadPictureFile(f.Path("Graphics/Skin.bmp"));
  EXPECT_EQ(skin->width, read.width);
  EXPECT_EQ(skin->height, read.height);
  EXPECT_EQ(skin->bgra, read.bgra);
  EXPECT_FALSE(PicturePrefetch::Take(f.Path("Graphics/Skin.bmp")));
  EXPECT_FALSE(PicturePrefetch::Take(f.Path("broken.bmp")));
  EXPECT_FALSE(PicturePrefetch::Take(f.Path("missing.bmp")));

  // Through the decoder: the prefetched picture, then the file again.
  PictureFileDecoder decoder;
  ASSERT_TRUE(decoder.Decode(f.Path("Graphics/button.bmp")));
  EXPECT_EQ(decoder.Problem(f.Path("broken.bmp")).empty(), false);
}

// Files that a packed start is still writing are left to the load, which
// waits for them; once the prefetch has ended, nothing is taken from it.
TEST(PicturePrefetch, LeavesFilesStillToBeUnpackedAndEndsCleanly) {
  PrefetchFixture f;
  PendingFiles pending(f.dir.dir());
  pending.Expect("Graphics/button.bmp");
  {
    PicturePrefetch prefetch(
        f.dir.dir(), [] { return std::vector<std::string>{"Graphics\\Skin.bmp", "Graphics\\button.bmp"}; }, &pending);
    prefetch.Wait();
    EXPECT_FALSE(PicturePrefetch::Take(f.Path("Graphics/button.bmp")));
  }
  EXPECT_FALSE(PicturePrefetch::Take(f.Path("Graphics/Skin.bmp")));
  // A project that does not read ends the work at once.
  PicturePrefetch failing(f.dir.dir(), []() -> std::vector<std::string> { throw std::runtime_error("unreadable"); });
  failing.Wait();
}

}  // namespace
}  // namespace kib
