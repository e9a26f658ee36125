/*
 * Tests QtPictureDecoder, which turns picture files into width, height and a B,G,R,A byte buffer,
 * and how KMediaList falls back when a file does not decode. The fixture makes a per-process
 * directory under the system temp path in SetUp and removes it in TearDown. Write puts hand-made
 * bytes in that directory, and Save has Qt write a picture there. Bitmap32 builds 32-bit bitmaps
 * byte by byte, so that the stored alpha byte and the row order are known exactly.
 */
#include "qt/qt_picture_decoder.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "graphics/bitmap_cache.h"
#include "graphics/substitute_picture.h"

namespace kib::qt {
namespace {

namespace fs = std::filesystem;

// A 32-bit Windows bitmap of 2x2 pixels; rows bottom-up unless `top_down`.
// Pixels are given top row first as B, G, R, A bytes.
std::vector<unsigned char> Bitmap32(const std::vector<std::uint8_t>& top_first, bool top_down,
                                    std::uint32_t compression = 0) {
  // The header is built in little-endian order: a 14-byte file header, a 40-byte info header,
  // optionally 12 bytes of masks, then 16 bytes of pixels.
  std::vector<unsigned char> b = {'B', 'M'};
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  // Compression 3 is the bitfields mode, in which three 32-bit channel masks follow the info
  // header and move the pixel data 12 bytes later.
  const std::uint32_t masks = compression == 3 ? 12 : 0;
  u32(14 + 40 + masks + 16);  // file size
  u32(0);
  u32(14 + 40 + masks);  // pixel offset
  u32(40);
  u32(2);
  // A negative height marks a top-down bitmap. The cast stores -2 as its two's-complement 32-bit
  // value.
  u32(top_down ? static_cast<std::uint32_t>(-2) : 2u);
  u16(1);
  u16(32);
  u32(compression);
  // These are image size, the two resolutions and the two palette counts, all left at zero.
  for (int i = 0; i < 5; ++i) u32(0);
  if (compression == 3) {
    u32(0x00FF0000);
    u32(0x0000FF00);
    u32(0x000000FF);
  }
  // Each row is two 4-byte pixels, so row r is bytes r*8 to r*8+8 of the top-first input.
  const auto row = [&](int r) { b.insert(b.end(), top_first.begin() + r * 8, top_first.begin() + r * 8 + 8); };
  if (top_down) {
    row(0);
    row(1);
  } else {
    row(1);
    row(0);
  }
  return b;
}

// A 1x1 GIF whose one pixel is red.
const std::vector<unsigned char> kRedGif = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                            0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                            0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// Two rows of two B,G,R,A pixels whose fourth bytes differ, so a decoder that forced or dropped
// alpha would fail the exact comparison.
const std::vector<std::uint8_t> kPixels = {1, 2, 3, 0, 4, 5, 6, 100, 7, 8, 9, 200, 10, 11, 12, 255};

class QtPictureDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrently running test binaries out of each other's
    // files.
    dir = fs::temp_directory_path() / ("kib_pictures_" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const fs::path p = dir / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                             static_cast<std::streamsize>(bytes.size()));
    return p.string();
  }
  std::string Save(const std::string& name, const char* format) {
    // Red, with a blue bottom-right quarter (large enough to survive JPEG).
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    for (int y = 8; y < 16; ++y)
      for (int x = 8; x < 16; ++x) image.setPixel(x, y, qRgb(0, 0, 255));
    const std::string path = (dir / name).string();
    EXPECT_TRUE(image.save(QString::fromStdString(path), format)) << name;
    return path;
  }
  fs::path dir;
  QtPictureDecoder decoder;
};

TEST_F(QtPictureDecoderTest, HandlesTheNamedExtensionsQtCanRead) {
  for (const char* ext : {"bmp", "ico", "jpg", "jpeg", "gif"}) EXPECT_TRUE(decoder.Handles(ext)) << ext;
  for (const char* ext : {"png", "wmf", "emf", "", "BMP"}) EXPECT_FALSE(decoder.Handles(ext)) << ext;
}

TEST_F(QtPictureDecoderTest, A32BitBitmapKeepsItsFourthByteAsAlpha) {
  for (bool top_down : {false, true})
    for (std::uint32_t compression : {0u, 3u}) {
      auto picture = decoder.Decode(Write("a.bmp", Bitmap32(kPixels, top_down, compression)));
      ASSERT_TRUE(picture) << top_down << " " << compression;
      EXPECT_EQ(picture->width, 2);
      EXPECT_EQ(picture->height, 2);
      EXPECT_EQ(picture->bgra, kPixels) << top_down << " " << compression;
    }
}

TEST_F(QtPictureDecoderTest, OtherFormatsComeOutOpaque) {
  const auto gif = decoder.Decode(Write("red.gif", kRedGif));
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->bgra, (std::vector<std::uint8_t>{0, 0, 0xFF, 0xFF}));
  // Bitmap and JPEG files written by Qt have no alpha, so every fourth byte must come out as 0xFF.
  // The upper-case ".JPG" name still decodes, even though Handles rejects an upper-case extension.
  for (auto [name, format] : {std::pair{"p.bmp", "BMP"}, std::pair{"p.JPG", "JPEG"}}) {
    auto picture = decoder.Decode(Save(name, format));
    ASSERT_TRUE(picture) << name;
    ASSERT_EQ(picture->width, 16);
    ASSERT_EQ(picture->height, 16);
    for (std::size_t i = 3; i < picture->bgra.size(); i += 4) EXPECT_EQ(picture->bgra[i], 0xFF) << name;
    // Top-left red, bottom-right blue.
    EXPECT_GT(picture->bgra[0 + 2], 200) << name;
    // (15*16+15)*4 = 1020 is the first byte, blue, of the bottom-right pixel. Index 2 is red in
    // the top-left pixel.
    EXPECT_GT(picture->bgra[(15 * 16 + 15) * 4 + 0], 200) << name;
  }
}

TEST_F(QtPictureDecoderTest, DamagedMissingAndMislabelledFilesDecodeToNothing) {
  auto cut = Bitmap32(kPixels, false);
  // Drops 3 of the 16 pixel bytes, leaving the last row incomplete.
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(decoder.Decode(Write("cut.bmp", cut)));
  auto huge = Bitmap32(kPixels, false);
  // Offset 18 is the first width byte, just after the 14-byte file header and the 4-byte header
  // size. Setting bytes 18 and 21 makes the width 0x7F0000FF.
  huge[18] = 0xFF;  // width 255 with 4 pixels of data
  huge[21] = 0x7F;  // width beyond any limit
  EXPECT_FALSE(decoder.Decode(Write("huge.bmp", huge)));
  EXPECT_FALSE(decoder.Decode(Write("noise.jpg", {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37})));
  EXPECT_FALSE(decoder.Decode(Write("empty.gif", {})));
  EXPECT_FALSE(decoder.Decode((dir / "missing.bmp").string()));
  // A GIF named .bmp is not read as a GIF.
  Write("fake.bmp", kRedGif);
  EXPECT_FALSE(decoder.Decode((dir / "fake.bmp").string()));
}

TEST_F(QtPictureDecoderTest, TheCacheShowsTheSubstituteForAFileThatDoesNotDecode) {
  // A GIF signature followed by one byte and nothing else.
  const std::string broken = Write("broken.gif", {'G', 'I', 'F', '8', '9', 'a', 1});
  KMediaList cache(decoder, nullptr, [](const std::string& name) { return std::optional<std::string>(name); });
  const TBitmap32& b = cache.FetchBitmap(broken);
  // The undecodable file yields a picture 100 wide whose corner pixel matches SubstitutePicture,
  // rather than an error. A good file through the same cache keeps its own 1-pixel width.
  EXPECT_EQ(b.width(), 100);
  EXPECT_EQ(b.Pixel(0, 0), SubstitutePicture().Pixel(0, 0));
  EXPECT_EQ(cache.FetchBitmap(Write("ok.gif", kRedGif)).width(), 1);
}

}  // namespace
}  // namespace kib::qt
