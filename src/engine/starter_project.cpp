/*
 * Draws the starter project's pictures in memory and writes them, the project file and a start
 * page into a folder. Shapes are point tests that Canvas fills with 4 x 4 samples per pixel and
 * blends over the layers drawn before; Skin and Button build the pictures from them. The project
 * text is a template whose three markers ConfigText fills from kButtons. Its picture stems match
 * the file names that WriteStarterProject gives the button pictures.
 */
#include "engine/starter_project.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "base/error.h"
#include "graphics/picture_error.h"
#include "graphics/png_file.h"

namespace kib {

namespace fs = std::filesystem;

namespace {

struct Rgb {
  std::uint8_t r, g, b;
};

// The skin's and the buttons' colours; kText is also the Fontcolor of the title and the address
// box in kConfig.
constexpr Rgb kFrame{0x1E, 0x23, 0x30};
constexpr Rgb kBar{0x2B, 0x32, 0x44};
constexpr Rgb kPage{0xFF, 0xFF, 0xFF};
constexpr Rgb kText{0xE8, 0xEC, 0xF4};
constexpr Rgb kMuted{0x6B, 0x73, 0x88};

// A picture being drawn: straight alpha, shapes blended over what is there,
// each pixel covered by a shape as much as 4 x 4 samples inside it say.
class Canvas {
 public:
  // Every byte starts at 0, so the picture is fully transparent until a shape is filled.
  Canvas(int width, int height) {
    picture_.width = width;
    picture_.height = height;
    picture_.bgra.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
  }

  // A pixel's coverage is the share of its 16 sample points, at the centres of a 4 x 4 grid, that
  // `inside` accepts: 8 hits with opacity 1 blend at 0.5. Pixels with no hit are left as they are.
  void Fill(const std::function<bool(double x, double y)>& inside, Rgb colour, double opacity = 1.0) {
    for (int y = 0; y < picture_.height; ++y) {
      for (int x = 0; x < picture_.width; ++x) {
        int hits = 0;
        for (int sy = 0; sy < 4; ++sy)
          for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) ? 1 : 0;
        if (hits > 0) Blend(x, y, colour, opacity * hits / 16.0);
      }
    }
  }

  const platform::DecodedPicture& picture() const { return picture_; }

 private:
  // Straight-alpha over: the result's alpha is `a` plus what shows through below it, and each
  // colour is weighted by its share of that alpha. Over a transparent pixel (below 0) with a =
  // 0.5, out is 0.5 and mix gives `top` exactly, so the colour keeps full strength and only the
  // alpha is halved.
  void Blend(int x, int y, Rgb c, double a) {
    // Bytes run B, G, R, A for each pixel, with rows packed without padding.
    std::uint8_t* p = picture_.bgra.data() + (static_cast<std::size_t>(y) * picture_.width + x) * 4;
    const double below = p[3] / 255.0;
    const double out = a + below * (1 - a);
    const auto mix = [&](std::uint8_t top, std::uint8_t under) {
      return static_cast<std::uint8_t>(std::lround((top * a + under * below * (1 - a)) / out));
    };
    p[0] = mix(c.b, p[0]);
    p[1] = mix(c.g, p[1]);
    p[2] = mix(c.r, p[2]);
    p[3] = static_cast<std::uint8_t>(std::lround(out * 255));
  }

  platform::DecodedPicture picture_;
};

using Shape = std::function<bool(double, double)>;

// The point is inside when it lies within `radius` of the rectangle shrunk by `radius` on every
// side. With radius 16, the corner (0, 0) is nearest to (16, 16), about 22.6 away, so it falls
// outside and the corner comes out round.
Shape RoundedRect(double left, double top, double right, double bottom, double radius) {
  return [=](double x, double y) {
    if (x < left || x > right || y < top || y > bottom) return false;
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
  };
}

Shape Circle(double cx, double cy, double r) {
  return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}

// Each side value is a cross product telling which side of an edge the point lies on. The point is
// inside when all three agree, so the corners may be given in either winding.
Shape Triangle(double ax, double ay, double bx, double by, double cx, double cy) {
  return [=](double x, double y) {
    const auto side = [](double px, double py, double qx, double qy, double x, double y) {
      return (qx - px) * (y - py) - (qy - py) * (x - px);
    };
    const double d1 = side(ax, ay, bx, by, x, y), d2 = side(bx, by, cx, cy, x, y), d3 = side(cx, cy, ax, ay, x, y);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
  };
}

Shape Segment(double ax, double ay, double bx, double by, double width) {
  return [=](double x, double y) {
    const double dx = bx - ax, dy = by - ay;
    // The projection of the point onto the line is clamped to the segment's ends, so the stroke is
    // `width` wide with round caps.
    const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    const double px = ax + t * dx - x, py = ay + t * dy - y;
    return px * px + py * py <= width * width / 4;
  };
}

// A ring from `from` to `to` degrees (clockwise from the top).
Shape Arc(double cx, double cy, double r, double width, double from, double to) {
  return [=](double x, double y) {
    const double d = std::hypot(x - cx, y - cy);
    if (std::abs(d - r) > width / 2) return false;
    // atan2(x - cx, cy - y) is 0 straight above the centre and 90 to its right, because y grows
    // downward; this makes the angle run clockwise. A range with `from` above `to` matches
    // nothing, since the angle does not wrap past 360.
    double angle = std::atan2(x - cx, cy - y) * 180 / M_PI;
    if (angle < 0) angle += 360;
    return angle >= from && angle <= to;
  };
}

Shape Either(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) || b(x, y); };
}

// The skin: a frame with rounded corners, a bar at the top for the buttons
// and the address, one at the bottom for the title, the page between.
platform::DecodedPicture Skin(int width, int height) {
  // Layers are filled in order, each over the last. The page area, 8 pixels in from the sides and
  // from 56 down to h - 32, is what the Web element fills in each state: 624 x 332 at 640 x 420,
  // and 464 x 232 at 480 x 320.
  Canvas canvas(width, height);
  const double w = width, h = height;
  canvas.Fill(RoundedRect(0, 0, w, h, 16), kFrame);
  canvas.Fill(RoundedRect(4, 4, w - 4, 52, 12), kBar);
  canvas.Fill(RoundedRect(4, h - 28, w - 4, h - 4, 10), kBar);
  canvas.Fill(RoundedRect(8, 56, w - 8, h - 32, 3), kPage);
  return canvas.picture();
}

// One look of a round button: its disc and its sign.
enum class Look { Normal, Touched, Pressed, Disabled };

platform::DecodedPicture Button(const Shape& sign, Look look) {
  constexpr int kSize = 28;
  Canvas canvas(kSize, kSize);
  // Only the disc colour, the sign colour and the sign's offset depend on the look.
  const Rgb disc = look == Look::Touched    ? Rgb{0x4C, 0x58, 0x75}
                   : look == Look::Pressed  ? Rgb{0x22, 0x28, 0x38}
                   : look == Look::Disabled ? Rgb{0x30, 0x36, 0x46}
                                            : Rgb{0x3A, 0x43, 0x58};
  // A radius of 13.5 on a 28-pixel canvas leaves half a pixel free at each edge.
  canvas.Fill(Circle(14, 14, 13.5), disc);
  // Pressed, the sign moves down a pixel, as if pushed in.
  const double down = look == Look::Pressed ? 1 : 0;
  // Sampling the sign at y - down draws it one pixel lower.
  canvas.Fill([&](double x, double y) { return sign(x, y - down); }, look == Look::Disabled ? kMuted : kText);
  return canvas.picture();
}

struct ButtonArt {
  const char* name;
  Shape sign;
};

// Each name is the stem of its four picture files and matches ButtonPlace::art, and the signs use
// the 28 x 28 button space. Reload is a ring left open between 330 and 40 degrees, with an
// arrowhead in that gap near the top.
std::vector<ButtonArt> Buttons() {
  return {
      {"back", Triangle(9, 14, 18, 8, 18, 20)},
      {"forward", Triangle(19, 14, 10, 8, 10, 20)},
      {"reload", Either(Arc(14, 14, 6.5, 2.4, 40, 330), Triangle(14, 4, 19.5, 7.5, 14, 11))},
      {"move", Either(Either(Either(Segment(8, 14, 20, 14, 2.2), Segment(14, 8, 14, 20, 2.2)),
                             Either(Triangle(14, 5.5, 11, 9, 17, 9), Triangle(14, 22.5, 11, 19, 17, 19))),
                      Either(Triangle(5.5, 14, 9, 11, 9, 17), Triangle(22.5, 14, 19, 11, 19, 17)))},
      {"close", Either(Segment(9.5, 9.5, 18.5, 18.5, 2.6), Segment(18.5, 9.5, 9.5, 18.5, 2.6))},
  };
}

// The project text with CRLF line ends. ConfigText replaces %BUTTONS%, %NORMAL% and %COMPACT% with
// each button's definition and its place in the states Normal and Compact. The two hooks match the
// start page's links look-compact.htm and look-normal.htm and run Set State with a state name plus
// a width and height equal to that state's skin.
const char kConfig[] =
    "Surfkib=V3.0\r\n"
    "Project=My browser (made by kibrowser --new)\r\n"
    "Object=GlobalVars\r\n"
    "Home=index.htm\r\n"
    "end\r\n"
    "Object=MainDialog\r\n"
    "Width=640\r\n"
    "Height=420\r\n"
    "Position=Screencenter\r\n"
    "NormalState=Normal\r\n"
    "end\r\n"
    "Object=Web\r\n"
    "Startpage=<_currentdir_>/<_Home_>\r\n"
    "NewWindow=Same Window\r\n"
    "ScrollBars=1\r\n"
    "Visible=1\r\n"
    "Object=Hooks\r\n"
    "Hook=look-compact.htm\r\n"
    "Object=HookAction\r\n"
    "Source=URL\r\n"
    "Fuzzy=1\r\n"
    "Cancel=1\r\n"
    "Target=Main Dialog\r\n"
    "Command=Set State\r\n"
    "Parameter=Compact,480,320\r\n"
    "end\r\n"
    "Hook=look-normal.htm\r\n"
    "Object=HookAction\r\n"
    "Source=URL\r\n"
    "Fuzzy=1\r\n"
    "Cancel=1\r\n"
    "Target=Main Dialog\r\n"
    "Command=Set State\r\n"
    "Parameter=Normal,640,420\r\n"
    "end\r\n"
    "end\r\n"
    "end\r\n"
    "Object=Label\r\n"
    "Name=Title\r\n"
    "Parent=Main Dialog\r\n"
    "Style=Page Title\r\n"
    "Transparent=1\r\n"
    "Height=16\r\n"
    "Alignment=left,right,bottom\r\n"
    "Fontname=DejaVu Sans\r\n"
    "Fontheight=-12\r\n"
    "Fontcolor=#E8ECF4\r\n"
    "end\r\n"
    "Object=Edit\r\n"
    "Name=Address\r\n"
    "Style=Addressbar Main Web\r\n"
    "Parent=Main Dialog\r\n"
    "Color=#3A4358\r\n"
    "ThreeD=0\r\n"
    "Alignment=left,top,right\r\n"
    "Fontname=DejaVu Sans\r\n"
    "Fontheight=-12\r\n"
    "Fontcolor=#E8ECF4\r\n"
    "Visible=1\r\n"
    "end\r\n"
    "%BUTTONS%"
    "Object=State\r\n"
    "Name=Normal\r\n"
    "Object=MainDialog\r\n"
    "Bitmap=Graphics\\skin_normal.png\r\n"
    "ILeft=40\r\n"
    "ITop=60\r\n"
    "IRight=600\r\n"
    "IBottom=380\r\n"
    "end\r\n"
    "Object=Web\r\n"
    "Left=8\r\n"
    "Top=56\r\n"
    "Width=624\r\n"
    "Height=332\r\n"
    "Visible=1\r\n"
    "end\r\n"
    "Object=Label\r\n"
    "Name=Title\r\n"
    "Left=20\r\n"
    "Top=398\r\n"
    "Width=600\r\n"
    "end\r\n"
    "Object=Edit\r\n"
    "Name=Address\r\n"
    "Left=124\r\n"
    "Top=17\r\n"
    "Width=416\r\n"
    "Height=22\r\n"
    "end\r\n"
    "%NORMAL%"
    "endState\r\n"
    "Object=State\r\n"
    "Name=Compact\r\n"
    "Object=MainDialog\r\n"
    "Bitmap=Graphics\\skin_compact.png\r\n"
    "ILeft=40\r\n"
    "ITop=60\r\n"
    "IRight=440\r\n"
    "IBottom=280\r\n"
    "end\r\n"
    "Object=Web\r\n"
    "Left=8\r\n"
    "Top=56\r\n"
    "Width=464\r\n"
    "Height=232\r\n"
    "Visible=1\r\n"
    "end\r\n"
    "Object=Label\r\n"
    "Name=Title\r\n"
    "Left=20\r\n"
    "Top=298\r\n"
    "Width=440\r\n"
    "end\r\n"
    "Object=Edit\r\n"
    "Name=Address\r\n"
    "Left=124\r\n"
    "Top=17\r\n"
    "Width=256\r\n"
    "Height=22\r\n"
    "end\r\n"
    "%COMPACT%"
    "endState\r\n";

// One button's element name, the stem of its pictures, its hint, its action and its left edge in
// each state.
struct ButtonPlace {
  const char* name;       // element name
  const char* art;        // picture names' stem
  const char* hint;
  const char* target;
  const char* command;
  const char* alignment;
  int left_normal, left_compact;
};

// Move and Close sit 160 pixels further left in Compact, which is the difference between the
// skins' widths. Close at 600 ends at 628, 12 pixels in from the 640-pixel edge, just as Back
// starts 12 pixels in from the left. Every button is placed at top 12, so it spans 12 to 40 inside
// the top bar, which ends at 52.
constexpr ButtonPlace kButtons[] = {
    {"Back", "back", "Back", "Main Web", "Back", "left,top", 12, 12},
    {"Forward", "forward", "Forward", "Main Web", "Forward", "left,top", 48, 48},
    {"Reload", "reload", "Reload the page", "Main Web", "Refresh", "left,top", 84, 84},
    {"Move", "move", "Drag to move the window", "Main Dialog", "Move", "top,right", 564, 404},
    {"Close", "close", "Close", "Main Dialog", "Exit", "top,right", 600, 440},
};

// Only the first occurrence of `marker` is replaced; each marker appears once in kConfig.
std::string Replace(std::string text, const std::string& marker, const std::string& with) {
  text.replace(text.find(marker), marker.size(), with);
  return text;
}

// Each button gets one definition, whose four pictures are the stem plus _n, _h, _p and _d, and
// one placement block per state that differs only in Left.
std::string ConfigText() {
  std::string buttons, normal, compact;
  for (const ButtonPlace& b : kButtons) {
    const std::string art = std::string("Graphics\\") + b.art;
    buttons += std::string("Object=Button\r\nName=") + b.name + "\r\nParent=Main Dialog\r\nMask=" + art +
               "_n.png\r\nTouched=" + art + "_h.png\r\nPressed=" + art + "_p.png\r\nDisabled=" + art +
               "_d.png\r\nAlignment=" + b.alignment + "\r\nHint=" + b.hint + "\r\nObject=Action\r\nTarget=" +
               b.target + "\r\nCommand=" + b.command + "\r\nend\r\nend\r\n";
    const auto place = [&](int left) {
      return std::string("Object=Button\r\nName=") + b.name + "\r\nLeft=" + std::to_string(left) +
             "\r\nTop=12\r\nVisible=1\r\nend\r\n";
    };
    normal += place(b.left_normal);
    compact += place(b.left_compact);
  }
  std::string text = kConfig;
  text = Replace(text, "%BUTTONS%", buttons);
  text = Replace(text, "%NORMAL%", normal);
  return Replace(text, "%COMPACT%", compact);
}

const char kStartPage[] = R"(<!DOCTYPE html>
<html>
<head>
<meta charset="utf-8">
<title>My browser</title>
<style>
  body { font-family: "DejaVu Sans", sans-serif; margin: 2em; color: #1E2330; }
  h1 { font-size: 1.4em; }
  a { color: #2B5FC0; }
  code { background: #EEF0F5; padding: 0 .2em; }
</style>
</head>
<body>
<h1>It works.</h1>
<p>This browser was made by <code>kibrowser --new</code>. Everything it is lies
in its folder: <code>Config.KIB</code> describes the window, the pictures are in
<code>Graphics</code>, and this page is <code>index.htm</code>.</p>
<p>Try its two looks: <a href="look-compact.htm">compact</a> and
<a href="look-normal.htm">normal</a>. (The browser catches these two links
and changes its state instead of opening them.)</p>
<p>Next: change the pictures or the page, run <code>kibrowser --check</code> on the
folder, and pack it into one file with <code>kibpack</code>.</p>
</body>
</html>
)";

// Binary mode keeps the CRLF line ends unchanged. The stream is checked after close, so a file
// that could not be opened, written or flushed throws.
void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) throw Error("cannot write " + path.string());
}

}  // namespace

std::vector<std::string> WriteStarterProject(const std::string& dir) {
  const fs::path root(dir);
  std::error_code ec;
  // An existing path is refused unless it is an empty folder, so no file already in it is
  // overwritten.
  if (fs::exists(root, ec)) {
    if (!fs::is_directory(root, ec)) throw Error(dir + " exists and is not a folder");
    if (!fs::is_empty(root, ec)) throw Error(dir + " is not empty: a new project goes into a new or empty folder");
  }
  // This also creates `dir` when it is missing, and a failure is reported as a kib::Error.
  fs::create_directories(root / "Graphics", ec);
  if (ec) throw Error("cannot create " + (root / "Graphics").string() + ": " + ec.message());
  std::vector<std::string> written;
  // Picture errors are turned into kib::Error, so callers catch one type. Each written file is
  // recorded with a forward slash, while the project text uses backslashes.
  const auto picture = [&](const std::string& name, const platform::DecodedPicture& p) {
    try {
      WritePngFile((root / "Graphics" / name).string(), p);
    } catch (const PictureError& error) {
      throw Error(error.what());
    }
    written.push_back("Graphics/" + name);
  };
  picture("skin_normal.png", Skin(640, 420));
  picture("skin_compact.png", Skin(480, 320));
  // Five buttons in four looks give 20 pictures. With the two skins, the project file and the
  // start page, the returned list holds 24 paths.
  for (const ButtonArt& art : Buttons()) {
    const std::pair<const char*, Look> looks[] = {
        {"_n", Look::Normal}, {"_h", Look::Touched}, {"_p", Look::Pressed}, {"_d", Look::Disabled}};
    for (const auto& [suffix, look] : looks) picture(std::string(art.name) + suffix + ".png", Button(art.sign, look));
  }
  // This is written after the pictures, so if a picture fails, the call stops before the project
  // file exists.
  WriteText(root / "Config.KIB", ConfigText());
  written.push_back("Config.KIB");
  WriteText(root / "index.htm", kStartPage);
  written.push_back("index.htm");
  return written;
}

}  // namespace kib
