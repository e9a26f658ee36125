/*
 * Tests the picture file decoder and the bitmap cache that sits on it. Small hand-built bitmaps
 * and a GIF check alpha, row order and that damaged or mislabelled files are rejected.
 * RealWorldPictures runs ImageMagick's convert once per suite to make real files of every format,
 * then reads each one through both the headless check platform and the windowed decoder. Good
 * files must match in size and pixels on both paths and agree with QImageReader. Hostile files
 * must give the 100 x 100 substitute and a problem text naming the reason. Further tests cover
 * memory on 4 GiB sparse files, how the project check reports pictures, and a hand-built metafile.
 */
#include "graphics/picture_file_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QImageReader>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <zlib.h>
#include <unistd.h>

#include "engine/check_pictures.h"
#include "engine/project_check.h"
#include "graphics/bitmap_cache.h"
#include "headless/headless_platform.h"
#include "graphics/substitute_picture.h"

namespace kib {
namespace {

namespace fs = std::filesystem;

// A 32-bit Windows bitmap of 2x2 pixels; rows bottom-up unless `top_down`.
// Pixels are given top row first as B, G, R, A bytes.
std::vector<unsigned char> Bitmap32(const std::vector<std::uint8_t>& top_first, bool top_down,
                                    std::uint32_t compression = 0) {
  // Lays out a 14-byte file header starting "BM" and a 40-byte info header. With compression 3, 12
  // bytes of channel masks follow. Then come 16 bytes of pixels: two rows of 8 bytes, already a
  // multiple of four, so no padding.
  std::vector<unsigned char> b = {'B', 'M'};
  // Every BMP field is little-endian, so the lowest byte is written first.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v));
    b.push_back(static_cast<unsigned char>(v >> 8));
  };
  // With compression 3 (bit fields), three masks follow the info header, so both the file size and
  // the pixel offset grow by 12.
  const std::uint32_t masks = compression == 3 ? 12 : 0;
  u32(14 + 40 + masks + 16);  // file size
  u32(0);
  u32(14 + 40 + masks);  // pixel offset
  u32(40);
  u32(2);
  // A negative height marks rows stored top-down; -2 as uint32 is 0xFFFFFFFE.
  u32(top_down ? static_cast<std::uint32_t>(-2) : 2u);
  u16(1);
  u16(32);
  u32(compression);
  // Image size, both resolutions, colours used and colours important, all left zero.
  for (int i = 0; i < 5; ++i) u32(0);
  if (compression == 3) {
    // The masks place red in the third byte, green in the second and blue in the lowest, matching
    // the B, G, R, A byte order.
    u32(0x00FF0000);
    u32(0x0000FF00);
    u32(0x000000FF);
  }
  // Row r is 8 bytes (two pixels of four) taken from top_first. Bottom-up files write row 1 first.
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

// The four alphas, 0, 100, 200 and 255, are all different, so a decoder that dropped, forced or
// premultiplied alpha would fail. For example, premultiplying the first pixel would turn 1,2,3
// into 0.
const std::vector<std::uint8_t> kPixels = {1, 2, 3, 0, 4, 5, 6, 100, 7, 8, 9, 200, 10, 11, 12, 255};

class PictureDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the name keeps concurrent runs from sharing a directory.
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
  // Writes the picture with Qt's own encoder in the given format and returns its path.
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
  PictureFileDecoder decoder;
};

TEST_F(PictureDecoderTest, HandlesTheFormatsItReads) {
  // Extensions are passed without the dot.
  for (const char* ext : {"bmp", "ico", "jpg", "jpeg", "gif", "png"}) EXPECT_TRUE(decoder.Handles(ext)) << ext;
  // Extensions come lower-case.
  for (const char* ext : {"emf", "", "BMP"}) EXPECT_FALSE(decoder.Handles(ext)) << ext;
}

TEST_F(PictureDecoderTest, A32BitBitmapKeepsItsFourthByteAsAlpha) {
  for (bool top_down : {false, true})
    for (std::uint32_t compression : {0u, 3u}) {
      // All four combinations overwrite the same a.bmp.
      auto picture = decoder.Decode(Write("a.bmp", Bitmap32(kPixels, top_down, compression)));
      ASSERT_TRUE(picture) << top_down << " " << compression;
      EXPECT_EQ(picture->width, 2);
      EXPECT_EQ(picture->height, 2);
      // Output is always top row first with the fourth byte kept, so it equals the input table
      // whichever row order or compression the file used.
      EXPECT_EQ(picture->bgra, kPixels) << top_down << " " << compression;
    }
}

TEST_F(PictureDecoderTest, OtherFormatsComeOutOpaque) {
  const auto gif = decoder.Decode(Write("red.gif", kRedGif));
  ASSERT_TRUE(gif);
  EXPECT_EQ(gif->bgra, (std::vector<std::uint8_t>{0, 0, 0xFF, 0xFF}));
  for (auto [name, format] : {std::pair{"p.bmp", "BMP"}, std::pair{"p.JPG", "JPEG"}}) {
    auto picture = decoder.Decode(Save(name, format));
    ASSERT_TRUE(picture) << name;
    ASSERT_EQ(picture->width, 16);
    ASSERT_EQ(picture->height, 16);
    // Alpha is every fourth byte, starting at index 3.
    for (std::size_t i = 3; i < picture->bgra.size(); i += 4) EXPECT_EQ(picture->bgra[i], 0xFF) << name;
    // Top-left red, bottom-right blue.
    EXPECT_GT(picture->bgra[0 + 2], 200) << name;
    EXPECT_GT(picture->bgra[(15 * 16 + 15) * 4 + 0], 200) << name;
  }
}

TEST_F(PictureDecoderTest, DamagedMissingAndMislabelledFilesDecodeToNothing) {
  // Drops 3 of the 16 pixel bytes, so the data is shorter than the header promises.
  auto cut = Bitmap32(kPixels, false);
  cut.resize(cut.size() - 3);
  EXPECT_FALSE(decoder.Decode(Write("cut.bmp", cut)));
  auto huge = Bitmap32(kPixels, false);
  huge[18] = 0xFF;  // width 255 with 4 pixels of data
  huge[21] = 0x7F;  // width beyond any limit
  EXPECT_FALSE(decoder.Decode(Write("huge.bmp", huge)));
  // Starts with a JPEG start marker and then has nothing valid after it.
  EXPECT_FALSE(decoder.Decode(Write("noise.jpg", {0xFF, 0xD8, 0xFF, 0x00, 0x13, 0x37})));
  EXPECT_FALSE(decoder.Decode(Write("empty.gif", {})));
  EXPECT_FALSE(decoder.Decode((dir / "missing.bmp").string()));
  // A GIF named .bmp is not read as a GIF.
  Write("fake.bmp", kRedGif);
  EXPECT_FALSE(decoder.Decode((dir / "fake.bmp").string()));
}

TEST_F(PictureDecoderTest, TheCacheShowsTheSubstituteForAFileThatDoesNotDecode) {
  const std::string broken = Write("broken.gif", {'G', 'I', 'F', '8', '9', 'a', 1});
  // The resolver maps each name to itself, so full paths pass straight to the decoder.
  KMediaList cache(decoder, nullptr, [](const std::string& name) { return std::optional<std::string>(name); });
  const TBitmap32& b = cache.FetchBitmap(broken);
  // A file that fails to decode gives the 100-wide substitute picture.
  EXPECT_EQ(b.width(), 100);
  EXPECT_EQ(b.Pixel(0, 0), SubstitutePicture().Pixel(0, 0));
  // The same cache still decodes a good file afterwards: one pixel wide.
  EXPECT_EQ(cache.FetchBitmap(Write("ok.gif", kRedGif)).width(), 1);
}

// Real-world files of every format, made by ImageMagick from one source
// picture, and hostile ones. Each good file must come out of the headless
// check's platform and of the windowed browser's decoder with the size and
// pixels the toolkit's own reader gives it; each hostile one must give the
// substitute picture on both and a reason.
class RealWorldPictures : public ::testing::Test {
 protected:
  // Builds every file once for the whole suite into a per-process directory shared through the
  // static dir_.
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("kib_real_pictures_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const std::string d = dir_.string() + "/";
    const std::string src = d + "src.png";
    // Gradients, a circle and a block: edges for JPEG, many colours for GIF.
    Run("convert -size 64x48 gradient:red-blue -fill yellow -draw 'circle 20,20 30,20' "
        "-fill green -draw 'rectangle 40,5 60,40' " + src);
    // Each pair holds an output name and the convert options placed between the source and the
    // output path. A prefix such as "BMP3:" picks the writer; entries without one leave the format
    // to the extension.
    const std::vector<std::pair<std::string, std::string>> made = {
        {"b24.bmp", "BMP3:"},
        // Rows padded to four bytes; one pixel wide.
        {"b24_odd.bmp", "-crop 61x47+0+0 +repage BMP3:"},
        {"b24_narrow.bmp", "-crop 1x47+3+0 +repage BMP3:"},
        {"b8.bmp", "-type Palette -compress None BMP3:"},
        {"rle8.bmp", "-type Palette -compress RLE BMP3:"},
        {"b4.bmp", "-colors 16 -type Palette -compress None BMP3:"},
        {"b1.bmp", "-monochrome BMP3:"},
        {"b565.bmp", "-define bmp:subtype=RGB565 BMP:"},
        {"b32alpha.bmp", "-alpha set -channel A -evaluate set 50% +channel BMP:"},
        {"os2.bmp", "BMP2:"},
        {"plain.jpg", "-quality 85 "},
        {"progressive.JPEG", "-interlace JPEG -quality 70 "},
        {"profile.jpg", "-profile /usr/share/color/icc/ghostscript/srgb.icc "},
        {"grey.jpg", "-colorspace Gray "},
        {"cmyk.jpg", "-colorspace CMYK "},
        {"full_chroma.jpg", "-sampling-factor 1x1 "},
        {"plain.gif", "-colors 64 "},
        {"interlaced.gif", "-interlace GIF "},
        {"transparent.gif", "-transparent yellow "},
        {"sizes.ico", "-define icon:auto-resize=64,48,32,16 "},
        {"png_inside.ico", "-define icon:auto-resize=256 "},
        {"tiny.ico", "-define icon:auto-resize=16 "},
        // PNG in every colour type an author's tools write, with and without
        // transparency: the alpha comes through as it is in the file.
        {"rgb.png", "PNG24:"},
        {"rgba.png", "-alpha set -channel A -fx 'i/w' +channel PNG32:"},
        {"gray.png", "-colorspace Gray PNG8:"},
        {"gray_alpha.png", "-colorspace Gray -alpha set -channel A -fx 'j/h' +channel -define png:color-type=4 PNG:"},
        {"gray2.png", "-colorspace Gray -depth 2 -define png:bit-depth=2 -define png:color-type=0 PNG:"},
        {"palette.png", "-colors 50 PNG8:"},
        {"palette_transparent.png", "-colors 50 -transparent yellow PNG8:"},
        {"deep.png", "-depth 16 PNG48:"},
        {"deep_alpha.png", "-depth 16 -alpha set -channel A -fx 'i/w' +channel PNG64:"},
        {"interlaced.png", "-alpha set -channel A -fx 'j/h' +channel -interlace PNG PNG32:"},
    };
    // Any non-zero exit from convert fails the suite. The animation loop below tells its two names
    // apart by name[8], which is '_' only in animated_transparent.gif, so only that file gets
    // purple made transparent.
    for (const auto& [name, how] : made) Run("convert " + src + " " + how + d + name);
    // Animations whose first frame covers a part of the screen, offset: on
    // the background colour, and with a transparent colour.
    for (const char* name : {"animated.gif", "animated_transparent.gif"})
      Run(std::string("convert -delay 10 -loop 0 -page 80x60+10+5 -size 30x20 xc:orange -page 80x60+40+30 "
                      "-size 30x20 xc:purple ") +
          (name[8] == '_' ? "-transparent purple " : "") + d + name);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  // std::system returns 0 when the command succeeds; a failure reports the command.
  static void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
  static std::string Path(const std::string& name) { return (dir_ / name).string(); }

  // What the toolkit's reader makes of the file (the picture of the given
  // size, for a file with several), drawn over black like the decoder's.
  static std::optional<platform::DecodedPicture> Reference(const std::string& name, int width, bool keep_alpha) {
    // Auto-transform is off so the reference keeps the pixels as stored, with no orientation
    // applied.
    QImageReader reader(QString::fromStdString(Path(name)));
    reader.setAutoTransform(false);
    QImage image;
    // Reads images one by one until the width matches. A width of 0 takes the first image; if
    // there is no next image, the last one read is kept.
    do {
      image = reader.read();
      if (image.isNull()) return std::nullopt;
    } while (width > 0 && image.width() != width && reader.jumpToNextImage());
    // ARGB32 lies in memory as B, G, R, A on little-endian machines. Premultiplying scales colour
    // by alpha, which equals drawing over black; alpha is then forced to 255.
    image = image.convertToFormat(keep_alpha ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied);
    platform::DecodedPicture p;
    p.width = image.width();
    p.height = image.height();
    // Copies width * 4 bytes per row, leaving out any scan-line padding.
    for (int y = 0; y < p.height; ++y) {
      const auto* row = image.constScanLine(y);
      p.bgra.insert(p.bgra.end(), row, row + p.width * 4);
    }
    if (!keep_alpha)
      for (std::size_t i = 3; i < p.bgra.size(); i += 4) p.bgra[i] = 255;
    return p;
  }

  // The picture as each platform's bitmap cache holds it.
  struct Seen {
    int width = 0;
    int height = 0;
    std::vector<Pixel32> pixels;
    std::string problem;
  };
  // Reads the file through the headless check platform's decoder, taking its problem text from
  // options.picture_problem.
  static Seen Headless(const std::string& name) {
    platform::HeadlessPlatform platform;
    CheckOptions options;
    CheckPictures pictures(platform, options);
    return Through(platform.pictures(), name, options.picture_problem);
  }
  // Reads the file through the decoder the windowed browser uses, taking its problem text from the
  // same decoder.
  static Seen Windowed(const std::string& name) {
    PictureFileDecoder decoder;  // the one the Qt platform hands out
    return Through(decoder, name, [&](const std::string& path) { return decoder.Problem(path); });
  }
  static Seen Through(platform::PictureDecoder& decoder, const std::string& name,
                      const std::function<std::string(const std::string&)>& problem) {
    // The resolver maps a bare name into the suite directory, so names of missing files still
    // resolve to a path.
    KMediaList cache(decoder, nullptr, [](const std::string& n) { return std::optional<std::string>(Path(n)); });
    const TBitmap32& b = cache.FetchBitmap(name);
    // Copies the pixels into seen, because b refers into cache, which ends with this function.
    Seen seen{b.width(), b.height(), {b.Pixels().begin(), b.Pixels().end()}, problem(Path(name))};
    return seen;
  }

  static fs::path dir_;
};
fs::path RealWorldPictures::dir_;

TEST_F(RealWorldPictures, EveryFormatLooksAsTheToolkitReadsItOnBothPlatforms) {
  struct Case {
    const char* name;
    int width, height;  // as shown
    bool keep_alpha;    // a 32-bit bitmap keeps its alpha
  };
  // keep_alpha is set for the 32-bit bitmap with alpha and for the PNGs, whose alpha comes through
  // as stored; every other file is compared as if drawn over black.
  const Case cases[] = {
      {"b24.bmp", 64, 48, false},       {"b24_odd.bmp", 61, 47, false},   {"b24_narrow.bmp", 1, 47, false},
      {"b8.bmp", 64, 48, false},        {"rle8.bmp", 64, 48, false},
      {"b4.bmp", 64, 48, false},        {"b1.bmp", 64, 48, false},        {"b565.bmp", 64, 48, false},
      {"b32alpha.bmp", 64, 48, true},   {"os2.bmp", 64, 48, false},       {"plain.jpg", 64, 48, false},
      {"progressive.JPEG", 64, 48, false}, {"profile.jpg", 64, 48, false}, {"grey.jpg", 64, 48, false},
      {"cmyk.jpg", 64, 48, false},      {"full_chroma.jpg", 64, 48, false}, {"plain.gif", 64, 48, false},
      {"interlaced.gif", 64, 48, false}, {"transparent.gif", 64, 48, false}, {"animated.gif", 80, 60, false},
      {"animated_transparent.gif", 80, 60, false},
      // Several sizes: the one nearest 32 x 32; a PNG inside; one size only.
      {"sizes.ico", 32, 32, false},     {"png_inside.ico", 256, 256, false}, {"tiny.ico", 16, 16, false},
      {"rgb.png", 64, 48, true},        {"rgba.png", 64, 48, true},       {"gray.png", 64, 48, true},
      {"gray_alpha.png", 64, 48, true}, {"gray2.png", 64, 48, true},      {"palette.png", 64, 48, true},
      {"palette_transparent.png", 64, 48, true}, {"deep.png", 64, 48, true}, {"deep_alpha.png", 64, 48, true},
      {"interlaced.png", 64, 48, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Seen headless = Headless(c.name);
    const Seen windowed = Windowed(c.name);
    // Only the headless problem text is checked here.
    EXPECT_EQ(headless.problem, "");
    EXPECT_EQ(std::pair(headless.width, headless.height), std::pair(c.width, c.height));
    EXPECT_EQ(std::pair(windowed.width, windowed.height), std::pair(c.width, c.height));
    // Both platforms must produce identical pixels.
    EXPECT_TRUE(headless.pixels == windowed.pixels);
    const auto reference = Reference(c.name, c.width, c.keep_alpha);
    ASSERT_TRUE(reference);
    ASSERT_EQ(std::pair(reference->width, reference->height), std::pair(c.width, c.height));
    std::size_t differ = 0;
    // Counts every pixel that differs from the reference, but prints only the first three.
    for (std::size_t i = 0; i < headless.pixels.size(); ++i) {
      const std::uint8_t* r = reference->bgra.data() + i * 4;
      // Packs the B, G, R, A bytes into 0xAARRGGBB, the layout of Pixel32.
      const Pixel32 want = r[0] | r[1] << 8 | r[2] << 16 | static_cast<Pixel32>(r[3]) << 24;
      if (headless.pixels[i] != want && differ++ < 3)
        ADD_FAILURE() << "pixel " << i % c.width << "," << i / c.width << ": " << std::hex << headless.pixels[i]
                      << " where the toolkit reads " << want;
    }
    EXPECT_EQ(differ, 0u);
  }
}

TEST_F(RealWorldPictures, HostileFilesGiveTheSubstituteAndAReasonOnBothPlatforms) {
  // Reads a whole file made by the suite setup.
  const auto bytes = [](const std::string& name) {
    std::ifstream in(Path(name), std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const auto write = [](const std::string& name, const std::vector<unsigned char>& b) {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  };
  auto jpeg = bytes("plain.jpg");
  auto gif = bytes("plain.gif");
  auto ico = bytes("sizes.ico");
  auto bmp = bytes("b24.bmp");
  // Truncated copies: the first 20 bytes of the JPEG, the first 13 of the GIF, the first 30 of the
  // icon, and the bitmap without its last 100 bytes.
  write("header_only.jpg", {jpeg.begin(), jpeg.begin() + 20});
  write("header_only.gif", {gif.begin(), gif.begin() + 13});
  write("cut_directory.ico", {ico.begin(), ico.begin() + 30});
  write("cut.bmp", {bmp.begin(), bmp.end() - 100});
  write("empty.gif", {});
  write("gif_named.jpg", gif);
  // Sizes beyond any picture: a JPEG frame of 65500 x 65500, a GIF frame of
  // 65535 x 65535 on its own screen, a bitmap of 2^30 x 8.
  auto big_jpeg = jpeg;
  // Finds a baseline (C0) or progressive (C2) frame header. After the two marker bytes come a
  // 2-byte length and a precision byte, then height at i+5..6 and width at i+7..8, big-endian.
  // 0xFFDC is 65500.
  for (std::size_t i = 2; i + 9 < big_jpeg.size(); ++i)
    if (big_jpeg[i] == 0xFF && (big_jpeg[i + 1] == 0xC0 || big_jpeg[i + 1] == 0xC2)) {
      big_jpeg[i + 5] = big_jpeg[i + 7] = 0xFF;
      big_jpeg[i + 6] = big_jpeg[i + 8] = 0xDC;
      break;
    }
  write("huge.jpg", big_jpeg);
  auto big_gif = gif;
  // Bytes 6 to 9 hold the GIF screen width and height, little-endian; all four set to 0xFF makes
  // 65535 x 65535.
  big_gif[6] = big_gif[7] = big_gif[8] = big_gif[9] = 0xFF;
  // Finds an image descriptor (0x2C) whose left and top low bytes are 0. Its width sits at i+5..6
  // and its height at i+7..8.
  for (std::size_t i = 13; i + 9 < big_gif.size(); ++i)
    if (big_gif[i] == 0x2C && big_gif[i + 1] == 0 && big_gif[i + 3] == 0) {  // the image at 0,0
      big_gif[i + 5] = big_gif[i + 6] = big_gif[i + 7] = big_gif[i + 8] = 0xFF;
      break;
    }
  write("huge.gif", big_gif);
  auto big_bmp = bmp;
  big_bmp[21] = 0x40;  // width 2^30 + 64
  write("huge.bmp", big_bmp);
  write("gif_named.png", gif);
  // PNG content under a .tiff name, an extension no decoder reads.
  write("photo.tiff", bytes("src.png"));
  auto png = bytes("interlaced.png");
  // Keeps half of the interlaced PNG. The 33-byte copy is the 8-byte signature plus the IHDR
  // chunk: length 4, type 4, data 13, CRC 4.
  write("cut.png", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)});
  write("header_only.png", {png.begin(), png.begin() + 33});
  // A dimension bomb: a small file whose header claims 100000 x 100000
  // pixels (with the header's checksum made right, so that only the size
  // is wrong with it).
  auto big_png = png;
  // IHDR width starts at byte 16 and height at byte 20, big-endian. 0x000186A0 is 100000.
  for (int at : {16, 20}) {
    big_png[at] = 0;
    big_png[at + 1] = 0x01;
    big_png[at + 2] = 0x86;
    big_png[at + 3] = 0xA0;
  }
  // The chunk CRC covers the type and data, 4 + 13 = 17 bytes from offset 12. It is stored
  // big-endian at bytes 29 to 32.
  const uLong crc = crc32(0, big_png.data() + 12, 17);
  for (int i = 0; i < 4; ++i) big_png[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
  write("huge.png", big_png);
  write("drawing.wmf", {0xD7, 0xCD, 0xC6, 0x9A, 0, 0});
  // Each case pairs a file name with a text its problem must contain. missing.gif is never
  // written, so it cannot be opened.
  const std::pair<const char*, const char*> cases[] = {
      {"header_only.jpg", "damaged"},  {"header_only.gif", "damaged"},  {"cut_directory.ico", "cut short"},
      {"cut.bmp", "cut short"},        {"empty.gif", "no GIF"},         {"gif_named.jpg", "no JPEG"},
      {"huge.jpg", "larger than"},     {"huge.gif", "larger than"},     {"huge.bmp", "larger than"},
      {"drawing.wmf", "metafile"},     {"missing.gif", "cannot be opened"}, {"gif_named.png", "no PNG"},
      {"cut.png", "cut short"},        {"header_only.png", "cut short"}, {"huge.png", "100000 x 100000 pixels is larger than"},
      {"photo.tiff", ".tiff is no picture format"},
  };
  for (const auto& [name, why] : cases) {
    SCOPED_TRACE(name);
    const Seen headless = Headless(name);
    const Seen windowed = Windowed(name);
    // Both platforms must show the 100 x 100 substitute and give a reason.
    for (const Seen* seen : {&headless, &windowed}) {
      EXPECT_EQ(std::pair(seen->width, seen->height), std::pair(100, 100));
      EXPECT_THAT(seen->problem, ::testing::HasSubstr(why));
    }
    EXPECT_TRUE(headless.pixels == windowed.pixels);
  }
}

// A bitmap file of 4 GiB that is nearly all hole: neither its claimed size
// nor its length may cost memory.
TEST_F(RealWorldPictures, AHugeSparseBitmapCostsNoMemory) {
  auto bmp = std::vector<unsigned char>();
  {
    std::ifstream in(Path("b24.bmp"), std::ios::binary);
    bmp.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Writes only the 54-byte header of b24.bmp (14 + 40) with width and height replaced at offsets
  // 18 and 22. resize_file then extends the file to 4 GiB without writing the rest.
  const auto sparse = [&](const std::string& name, std::uint32_t width, std::uint32_t height) {
    auto head = std::vector<unsigned char>(bmp.begin(), bmp.begin() + 54);
    for (int i = 0; i < 4; ++i) {
      head[18 + i] = static_cast<unsigned char>(width >> (8 * i));
      head[22 + i] = static_cast<unsigned char>(height >> (8 * i));
    }
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(head.data()), 54);
    fs::resize_file(Path(name), 4ull << 30);
  };
  // Each 24-bit row of 37837 pixels is 113511 bytes, padded to 113512; times 37837 rows that is
  // 4294953544 bytes, just under 4 GiB.
  sparse("claims_4gib.bmp", 37837, 37837);  // 24 bits: 4 GiB of pixel data
  sparse("long_tail.bmp", 64, 48);          // a small picture, then 4 GiB of nothing
  // On Linux, ru_maxrss is the peak resident size in KiB, so the limit below is 64 MiB of growth.
  struct rusage before {};
  ::getrusage(RUSAGE_SELF, &before);
  const Seen huge = Headless("claims_4gib.bmp");
  const Seen small = Windowed("long_tail.bmp");
  struct rusage after {};
  ::getrusage(RUSAGE_SELF, &after);
  EXPECT_EQ(huge.width, 100);
  EXPECT_THAT(huge.problem, ::testing::HasSubstr("larger than"));
  // The small picture is read at its true size even though the file is 4 GiB long.
  EXPECT_EQ(std::pair(small.width, small.height), std::pair(64, 48));
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "KiB more at the peak";
}

// The check names every picture that gives none with the element and the
// line that asked for it, and measures the others with their real sizes.
TEST_F(RealWorldPictures, TheCheckNamesUnreadablePicturesAndMeasuresTheOthers) {
  const fs::path project = dir_ / "project";
  fs::create_directories(project / "Graphics");
  fs::copy_file(Path("plain.jpg"), project / "Graphics" / "photo.jpg");
  std::ofstream(project / "Graphics" / "broken.gif", std::ios::binary) << "GIF89a";
  std::ofstream(project / "Config.KIB", std::ios::binary)
      << "KIB\r\nVersion=1\r\nObject=Bitmaps\r\nGraphics\\photo.jpg\r\nGraphics\\broken.gif\r\nend\r\n"
         "Object=Button\r\nName=Go\r\nParent=Main Dialog\r\nMask=Graphics\\photo.jpg\r\n"
         "Touched=Graphics\\broken.gif\r\nend\r\n"
         "Object=MainDialog\r\nWidth=200\r\nHeight=100\r\nend\r\n";
  platform::HeadlessPlatform platform;
  CheckOptions options;
  CheckPictures pictures(platform, options);
  const ProjectReport report = CheckProject(platform, project.string(), options);
  ASSERT_TRUE(report.loaded) << report.error;
  std::vector<std::string> problems;
  for (const auto& p : report.problems) problems.push_back(p.Text());
  // Only the two uses of broken.gif are reported, in file order; photo.jpg gives no problem.
  EXPECT_THAT(problems, ::testing::ElementsAre(
                            ::testing::StartsWith("Config.KIB:5: warning: picture \"Graphics\\broken.gif\" (Bitmaps list) cannot be read: "),
                            ::testing::StartsWith("Config.KIB:11: warning: picture \"Graphics\\broken.gif\" (Button \"Go\", Touched) cannot be read: ")));
  // The button takes the size of its JPEG picture, not of the substitute.
  bool found = false;
  for (const auto& element : report.layout.elements) {
    if (element.name != "Go") continue;
    found = true;
    ASSERT_TRUE(element.bounds);
    // plain.jpg is 64 x 48, as made by the suite setup.
    EXPECT_EQ(std::pair(element.bounds->width, element.bounds->height), std::pair(64, 48));
  }
  EXPECT_TRUE(found);
}


// A placeable Windows metafile of 64 x 48 units at 96 to the inch: a red
// rectangle over all of it, a blue one from 10,10 to 30,30, no pen.
std::vector<unsigned char> Metafile() {
  std::vector<unsigned char> records;
  // Each record is a 32-bit size in 16-bit words (two for the size, one for the function, plus the
  // parameters), followed by the function and the parameters, little-endian.
  const auto record = [&](std::uint16_t function, std::vector<std::uint16_t> params) {
    const std::uint32_t words = 3 + static_cast<std::uint32_t>(params.size());
    for (int i = 0; i < 4; ++i) records.push_back(static_cast<unsigned char>(words >> (8 * i)));
    params.insert(params.begin(), function);
    for (std::uint16_t p : params) {
      records.push_back(static_cast<unsigned char>(p));
      records.push_back(static_cast<unsigned char>(p >> 8));
    }
  };
  record(0x020B, {0, 0});            // window origin
  record(0x020C, {48, 64});          // window extent (y, x)
  record(0x02FA, {5, 0, 0, 0, 0});   // a null pen
  record(0x012D, {0});
  record(0x02FC, {0, 0x00FF, 0, 0});  // a red brush
  record(0x012D, {1});
  record(0x041B, {48, 64, 0, 0});    // rectangle: bottom, right, top, left
  record(0x02FC, {0, 0, 0x00FF, 0});  // a blue brush
  record(0x012D, {2});
  record(0x041B, {30, 30, 10, 10});
  record(0x0000, {});
  std::vector<unsigned char> file;
  const auto u16 = [&](std::uint16_t v) {
    file.push_back(static_cast<unsigned char>(v));
    file.push_back(static_cast<unsigned char>(v >> 8));
  };
  // Ten header words for a 0..64 by 0..48 box at 96 units to the inch. The checksum that follows
  // is the XOR of all ten.
  const std::uint16_t placeable[] = {0xCDD7, 0x9AC6, 0, 0, 0, 64, 48, 96, 0, 0};
  std::uint16_t checksum = 0;
  for (std::uint16_t w : placeable) {
    u16(w);
    checksum ^= w;
  }
  u16(checksum);
  // The standard header is 9 words (18 bytes), so the file size in words is (18 + record bytes) /
  // 2.
  const std::uint32_t words = static_cast<std::uint32_t>(18 + records.size()) / 2;
  // The fields are type 1, header size 9, version 0x0300, the size as two words, 3 objects (the
  // pen and two brushes), a largest record of 8 words (the pen: 3 + 5), and 0 parameters.
  for (std::uint16_t w : {std::uint16_t{1}, std::uint16_t{9}, std::uint16_t{0x0300}, static_cast<std::uint16_t>(words),
                          static_cast<std::uint16_t>(words >> 16), std::uint16_t{3}, std::uint16_t{8}, std::uint16_t{0},
                          std::uint16_t{0}})
    u16(w);
  file.insert(file.end(), records.begin(), records.end());
  return file;
}

TEST_F(RealWorldPictures, AMetafileIsDrawnWhereLibwmfIsInstalled) {
  {
    const auto wmf = Metafile();
    std::ofstream(Path("drawing.WMF"), std::ios::binary).write(reinterpret_cast<const char*>(wmf.data()), static_cast<std::streamsize>(wmf.size()));
    std::ofstream(Path("enhanced.emf"), std::ios::binary) << "not read";
  }
  const Seen headless = Headless("drawing.WMF");
  const Seen windowed = Windowed("drawing.WMF");
  EXPECT_TRUE(headless.pixels == windowed.pixels);
  // An .emf file has no reader, so it gives the substitute.
  EXPECT_EQ(Headless("enhanced.emf").width, 100);
  EXPECT_THAT(Headless("enhanced.emf").problem, ::testing::HasSubstr("no reader"));
  // Handles("wmf") is true only where metafile drawing is available; otherwise the headless
  // problem must name libwmf and the rest is skipped.
  if (!PictureFileDecoder().Handles("wmf")) {
    EXPECT_THAT(headless.problem, ::testing::HasSubstr("libwmf"));
    GTEST_SKIP() << "libwmf is not installed: metafiles give the substitute picture";
  }
  EXPECT_EQ(headless.problem, "");
  ASSERT_EQ(std::pair(headless.width, headless.height), std::pair(64, 48));
  // Pixels are stored row by row, 64 to a row.
  const auto at = [&](int x, int y) { return headless.pixels[static_cast<std::size_t>(y) * 64 + x]; };
  // 0xFFFF0000 is opaque red and 0xFF0000FF is opaque blue, in 0xAARRGGBB form.
  EXPECT_EQ(at(2, 2), 0xFFFF0000u);
  EXPECT_EQ(at(60, 44), 0xFFFF0000u);
  EXPECT_EQ(at(20, 20), 0xFF0000FFu);
}

}  // namespace
}  // namespace kib
