/*
 * Tests the BMP decoder, the parser for a layout size, and the headless project check with its
 * reports. Bmp builds a file in memory with the standard headers, and PixelAt reads a decoded
 * pixel back as one 32-bit value. LayoutCheckTest writes Config.KIB into a temporary directory,
 * registers solid pictures with the headless platform, and runs CheckProject. It then compares the
 * LayoutReport's window, elements and errors, and searches its JSON and text output. Find reports
 * a missing element as a failure but still returns an empty element, so the rest of the test keeps
 * running.
 */
#include "engine/layout_report.h"

#include <gtest/gtest.h>

#include <functional>

#include <cstdint>
#include <vector>

#include "engine/project_check.h"
#include "graphics/bmp_file.h"
#include "headless/headless_platform.h"
#include "support/temp_dir.h"

namespace kib {
namespace {

// A BITMAPFILEHEADER + BITMAPINFOHEADER for the given geometry, then `data`.
std::vector<std::uint8_t> Bmp(int width, int height, int bits, std::vector<std::uint8_t> palette,
                              std::vector<std::uint8_t> data) {
  std::vector<std::uint8_t> b(54, 0);
  // Writes v little-endian in the given number of bytes, as the BMP header fields are stored.
  auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  // These are the standard header fields: the pixel data offset (54 plus the palette), the info
  // header size of 40, the width, the height, one plane, the bit depth, and the palette entry
  // count at offset 46, with 4 bytes per entry.
  put(10, static_cast<std::uint32_t>(54 + palette.size()), 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, static_cast<std::uint32_t>(bits), 2);
  put(46, static_cast<std::uint32_t>(palette.size() / 4), 4);
  b.insert(b.end(), palette.begin(), palette.end());
  b.insert(b.end(), data.begin(), data.end());
  // The file size is written last, once the palette and the data have been appended.
  put(2, static_cast<std::uint32_t>(b.size()), 4);
  return b;
}

std::uint32_t PixelAt(const platform::DecodedPicture& p, int x, int y) {
  // The decoded picture is tightly packed BGRA, so read little-endian the value is 0xAARRGGBB. For
  // example, red is 0xFFFF0000.
  const std::uint8_t* q = p.bgra.data() + (y * p.width + x) * 4;
  return q[0] | q[1] << 8 | q[2] << 16 | static_cast<std::uint32_t>(q[3]) << 24;
}

TEST(BmpFile, DecodesTheUncompressedDepths) {
  // 24 bits, bottom-up, rows padded to 4 bytes: the first stored row is the bottom one.
  auto rgb = DecodeBmp(Bmp(2, 2, 24, {}, {0, 0, 255, 0, 255, 0, 0, 0,  // bottom: red, green
                                          255, 0, 0, 255, 255, 255, 0, 0}));
  ASSERT_TRUE(rgb);
  EXPECT_EQ(PixelAt(*rgb, 0, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(*rgb, 1, 0), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(*rgb, 0, 1), 0xFFFF0000u);
  EXPECT_EQ(PixelAt(*rgb, 1, 1), 0xFF00FF00u);

  // 8 bits through the palette.
  auto indexed = DecodeBmp(Bmp(3, 1, 8, {0, 0, 0, 0, 255, 0, 255, 0}, {1, 0, 1, 0}));
  ASSERT_TRUE(indexed);
  EXPECT_EQ(PixelAt(*indexed, 0, 0), 0xFFFF00FFu);
  EXPECT_EQ(PixelAt(*indexed, 1, 0), 0xFF000000u);

  // 32 bits keep their alpha; a negative height stores the top row first.
  auto alpha = DecodeBmp(Bmp(1, -2, 32, {}, {1, 2, 3, 4, 5, 6, 7, 8}));
  ASSERT_TRUE(alpha);
  EXPECT_EQ(PixelAt(*alpha, 0, 0), 0x04030201u);
  EXPECT_EQ(PixelAt(*alpha, 0, 1), 0x08070605u);
}

TEST(BmpFile, RefusesWhatItCannotRead) {
  // 16 bytes of data are exactly two padded 24-bit rows of 2 pixels, so this file decodes.
  auto good = Bmp(2, 2, 24, {}, std::vector<std::uint8_t>(16, 0));
  EXPECT_TRUE(DecodeBmp(good));
  auto cut = good;
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(DecodeBmp(cut));
  // A width of 100000 with no pixel data behind it must be refused.
  EXPECT_FALSE(DecodeBmp(Bmp(100000, 1, 24, {}, {})));
  auto compressed = good;
  // Offset 30 is the compression field of the info header.
  compressed[30] = 1;  // run-length encoded
  EXPECT_FALSE(DecodeBmp(compressed));
  EXPECT_FALSE(DecodeBmp(std::vector<std::uint8_t>{'B', 'M'}));
}

TEST(LayoutSize, TwoPositiveNumbers) {
  EXPECT_EQ(ParseLayoutSize("1000,700"), (Size{1000, 700}));
  EXPECT_FALSE(ParseLayoutSize("1000"));
  EXPECT_FALSE(ParseLayoutSize("0,700"));
  EXPECT_FALSE(ParseLayoutSize("1000,700,1"));
  EXPECT_FALSE(ParseLayoutSize("wide,700"));
}

// Registers each picture under the path of a file written to the temporary directory, so the
// project finds it on disk and the platform supplies its size.
class LayoutCheckTest : public ::testing::Test {
 protected:
  void Picture(const std::string& name, int width, int height) {
    platform_.headless_pictures().AddSolid(dir_.Write(name, "x"), width, height, 0xFF336699);
  }
  ProjectReport Check(const std::string& body, LayoutOptions layout = {}) {
    // The body follows two leading lines, and every project line ends in CRLF.
    dir_.Write("Config.KIB", "h\r\nx\r\n" + body);
    CheckOptions options;
    options.layout = std::move(layout);
    return CheckProject(platform_, dir_.path().string(), options);
  }
  static const LayoutReport::Element& Find(const ProjectReport& report, const std::string& name) {
    for (const auto& element : report.layout.elements) {
      if (element.name == name) return element;
    }
    // A static element outlives the call, so returning it by reference stays valid when no element
    // matches.
    static LayoutReport::Element none;
    ADD_FAILURE() << name;
    return none;
  }

  // Members are destroyed in reverse order, so the platform goes before the temporary directory it
  // reads from.
  testing::TempDir dir_;
  platform::HeadlessPlatform platform_;
};

// Orphan has no Parent line. Box sits on the Dock panel. The state "Bad" gives Title a Top value
// that is not a number.
constexpr const char* kProject =
    "Object=MainDialog\r\nBitmap=skin.bmp\r\nWidth=100\r\nHeight=80\r\nOLeft=0\r\nOTop=0\r\n"
    "ILeft=10\r\nITop=10\r\nIRight=90\r\nIBottom=70\r\nNormalState=Normal\r\nend\r\n"
    "Object=Panel\r\nName=Dock\r\nStyle=Relative\r\nBitmap=dock.bmp\r\nVisible=1\r\nend\r\n"
    "Object=Button\r\nName=Close\r\nParent=Main Dialog\r\nMask=b.bmp\r\nend\r\n"
    "Object=Button\r\nName=Orphan\r\nMask=b.bmp\r\nend\r\n"
    "Object=Label\r\nName=Title\r\nParent=Main Dialog\r\nStyle=Custom Text\r\nText=Hi\r\nend\r\n"
    "Object=Edit\r\nName=Box\r\nParent=Dock\r\nStyle=Simple\r\nend\r\n"
    "Object=State\r\nName=Normal\r\n"
    "Object=MainDialog\r\nend\r\n"
    "Object=Panel\r\nName=Dock\r\nLeft=100\r\nTop=0\r\nAlignment=right,top\r\nend\r\n"
    "Object=Button\r\nName=Close\r\nLeft=80\r\nTop=60\r\nAlignment=right,bottom\r\nend\r\n"
    "Object=Label\r\nName=Title\r\nLeft=10\r\nTop=5\r\nWidth=60\r\nAlignment=left,right,top\r\nend\r\n"
    "Object=Edit\r\nName=Box\r\nLeft=2\r\nTop=3\r\nWidth=20\r\nHeight=12\r\nAlignment=left,top\r\nend\r\n"
    "endState\r\n"
    "Object=State\r\nName=Bad\r\nObject=Label\r\nName=Title\r\nTop=x\r\nend\r\nendState\r\n";

TEST_F(LayoutCheckTest, StartStateAtTheDesignedSizeThenResizedAndOtherStates) {
  Picture("skin.bmp", 100, 80);
  Picture("dock.bmp", 30, 40);
  Picture("b.bmp", 16, 12);
  LayoutOptions layout;
  layout.size = Size{140, 100};
  // Exactly one error is expected, and it names "Bad". The check asks for the other listed state
  // as well.
  layout.states = {"Bad", "Nope"};
  const auto report = Check(kProject, layout);
  ASSERT_TRUE(report.loaded) << report.error;
  const LayoutReport& l = report.layout;
  EXPECT_EQ(l.window, (Rect{0, 0, 140, 100}));
  EXPECT_EQ(l.minimum_size, (Size{22, 22}));
  EXPECT_EQ(l.state, "Normal");
  ASSERT_EQ(l.errors.size(), 1u);
  EXPECT_NE(l.errors[0].find("Bad"), std::string::npos) << l.errors[0];

  // Placed at 100 x 80, then followed to 140 x 100.
  EXPECT_EQ(Find(report, "Main Dialog").bounds, (Rect{0, 0, 140, 100}));
  EXPECT_EQ(Find(report, "Dock").bounds, (Rect{140, 0, 30, 40}));
  EXPECT_TRUE(Find(report, "Dock").visible);
  EXPECT_EQ(Find(report, "Close").bounds, (Rect{120, 80, 16, 12}));
  EXPECT_EQ(Find(report, "Close").parent, "Main Dialog");
  EXPECT_TRUE(Find(report, "Close").visible);
  // A button with no parent gets neither bounds nor a parent in the report.
  EXPECT_FALSE(Find(report, "Orphan").bounds);
  EXPECT_FALSE(Find(report, "Orphan").parent);
  EXPECT_EQ(Find(report, "Title").bounds, (Rect{10, 5, 100, 17}));
  EXPECT_EQ(Find(report, "Title").text, "Hi");
  EXPECT_EQ(Find(report, "Box").bounds, (Rect{2, 3, 20, 12}));
  EXPECT_EQ(Find(report, "Box").parent, "Dock");

  const std::string json = FormatReportJson(report);
  // The JSON is matched as exact substrings, so the order of the fields and the absence of spaces
  // are part of the format.
  EXPECT_NE(json.find("\"window\":{\"bounds\":[0,0,140,100],\"minimum_size\":[22,22],"
                      "\"maximized\":false,\"state\":\"Normal\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"name\":\"Close\",\"type\":\"Button\",\"bounds\":[120,80,16,12],"
                      "\"visible\":true,\"parent\":\"Main Dialog\"}"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find("{\"name\":\"Title\",\"type\":\"Label\",\"bounds\":[10,5,100,17],"
                      "\"visible\":true,\"parent\":\"Main Dialog\",\"text\":\"Hi\"}"),
            std::string::npos)
      << json;
  // The text report writes each element as "left,top widthxheight on parent".
  EXPECT_NE(FormatReportText(report).find("120,80 16x12 on Main Dialog"), std::string::npos)
      << FormatReportText(report);
}

// Small projects as authors write them, each once broken in the engine, seen
// through the headless report.
TEST_F(LayoutCheckTest, SmallProjectsAsAuthorsWriteThem) {
  Picture("skin.bmp", 100, 80);
  struct Case {
    const char* what;
    std::string body;
    std::function<void(const ProjectReport&)> expect;
  };
  // Blanks and a tab before a number are accepted. Numbers around a colour read before the box
  // exists and a reload interval that is too large must not stop the load. A centred window is
  // placed at half of the space left beside it on the headless screen, which gives (480, 260) for
  // 640 x 480.
  const Case cases[] = {
      {"a number with a leading blank",
       "Object=MainDialog\r\nWidth= 400\r\nHeight=\t300\r\nend\r\n",
       [](const ProjectReport& r) { EXPECT_EQ(r.layout.window, (Rect{0, 0, 400, 300})); }},
      {"Color before Style in an edit box",
       "Object=Edit\r\nName=Box\r\nParent=Main Dialog\r\nColor=$0000FF\r\nStyle=Simple\r\nend\r\n",
       [](const ProjectReport& r) { EXPECT_TRUE(Find(r, "Box").bounds.has_value()); }},
      {"a reload interval past the timer's range",
       "Object=Toolweb\r\nName=Side\r\nParent=Main Dialog\r\nReload=99999999\r\nend\r\n",
       [](const ProjectReport&) {}},
      {"a window centred on the screen",
       "Object=MainDialog\r\nWidth=640\r\nHeight=480\r\nPosition=Screencenter\r\nend\r\n",
       [](const ProjectReport& r) { EXPECT_EQ(r.layout.window, (Rect{480, 260, 640, 480})); }},
      {"a web area in a window that no state skins",
       "Object=MainDialog\r\nBitmap=skin.bmp\r\nWidth=100\r\nHeight=80\r\nend\r\n"
       "Object=Web\r\nLeft=5\r\nTop=5\r\nWidth=90\r\nHeight=70\r\nend\r\n",
       [](const ProjectReport& r) { EXPECT_EQ(Find(r, "Main Web").bounds, (Rect{5, 5, 90, 70})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProjectReport report = Check(c.body);
    ASSERT_TRUE(report.loaded) << report.error;
    c.expect(report);
  }
}

TEST_F(LayoutCheckTest, SizeBelowTheMinimumStopsAtTheMinimum) {
  Picture("skin.bmp", 100, 80);
  Picture("dock.bmp", 30, 40);
  Picture("b.bmp", 16, 12);
  LayoutOptions layout;
  // A requested size below the minimum is raised to the minimum of 22 x 22 reported in the first
  // test.
  layout.size = Size{5, 5};
  const auto report = Check(kProject, layout);
  EXPECT_EQ(report.layout.window, (Rect{0, 0, 22, 22}));
}

}  // namespace
}  // namespace kib
