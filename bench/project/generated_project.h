/*
 * Writes, once per process and element count, a project directory holding generated bitmaps and a
 * Config.KIB text, all under one private temporary directory. BenchDir creates the TempDir on its
 * first call, and the TempDir's static lifetime removes the whole tree at exit. ProjectDir caches
 * each count's path, writes the pictures with WriteBmp and writes the text from ProjectText.
 * ProjectText emits the main window, then groups of elements, then two states that restate every
 * element with shifted places and other pictures.
 */
#pragma once
// A generated project of a given number of elements, written once per process
// into a directory of its own (made with mkdtemp, removed at exit): the
// project of the scaling benchmarks, headless and on screen.
//
// Groups of ten elements: a panel with three buttons and a label on it, two
// buttons, a title label and two edit boxes on the main window. States "A"
// and "B" each name every element with other places and other pictures (the
// panels change size, so their controls follow).

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace kib::bench {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs the string's own writable buffer,
    // and pattern then holds the created path; without that directory no benchmark can run, hence
    // the abort.
    std::string pattern = (fs::temp_directory_path() / "kib-scaling.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  // The error_code overload keeps a failed removal at exit from throwing out of the destructor.
  ~TempDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

inline const fs::path& BenchDir() {
  // Function-local static: built on first use and destroyed at exit, after every cached project
  // path has been handed out.
  static const TempDir dir;
  return dir.path();
}

// A 24-bit bitmap file of one colour with a key-coloured corner.
inline void WriteBmp(const fs::path& file, int width, int height, std::uint32_t rgb) {
  // BMP rows are padded to a multiple of 4 bytes: width 18 gives 54 bytes of pixels, rounded up to
  // a 56-byte stride.
  const int stride = (width * 3 + 3) / 4 * 4;
  // 54 bytes are the 14-byte file header plus the 40-byte info header; an 18×18 picture is 54 +
  // 56·18 = 1062 bytes.
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(stride * height);
  std::string bytes(size, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, size);
  put32(10, 54);
  // Info header size, then width and height; a positive height means rows are stored bottom-up.
  // Planes 1 goes at byte 26 and 24 bits per pixel at byte 28; the other fields stay zero, meaning
  // no compression.
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  bytes[26] = 1;
  bytes[28] = 24;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The 4×4 magenta corner matches InvisibleColor=$FF00FF in the project text; with bottom-up
      // rows, y < 4 is the bottom-left corner.
      const std::uint32_t c = (x < 4 && y < 4) ? 0xFF00FF : rgb;
      const std::size_t at = 54 + static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3;
      // Pixels are stored blue, green, red, so the low byte of rgb comes first.
      bytes[at] = static_cast<char>(c);
      bytes[at + 1] = static_cast<char>(c >> 8);
      bytes[at + 2] = static_cast<char>(c >> 16);
    }
  }
  std::ofstream(file, std::ios::binary) << bytes;
}

inline std::string ProjectText(int elements) {
  std::ostringstream out;
  out << "Project=scaling\r\nbenchmark\r\n"
      << "Object=MainDialog\r\nBitmap=Graphics\\skin.bmp\r\nInvisibleColor=$FF00FF\r\n"
      << "Width=800\r\nHeight=600\r\nLeft=10\r\nTop=10\r\nOLeft=10\r\nOTop=10\r\nNormalState=A\r\nend\r\n";
  // Counts round down to whole groups: 105 elements give 10 groups, and fewer than 10 give none.
  const int groups = elements / 10;
  for (int g = 0; g < groups; ++g) {
    const std::string id = std::to_string(g);
    out << "Object=Panel\r\nName=P" << id << "\r\nStyle=Relative\r\nBitmap=Graphics\\panel_a.bmp\r\n"
        << "InvisibleColor=$FF00FF\r\nLeft=" << g % 700 << "\r\nTop=40\r\nVisible=1\r\nend\r\n";
    // Buttons 0–2 sit on the group's panel and 3–4 on the main dialog; odd buttons align
    // right,bottom.
    for (int b = 0; b < 5; ++b) {
      out << "Object=Button\r\nName=B" << id << "_" << b << "\r\nParent="
          << (b < 3 ? "P" + id : std::string("Main Dialog")) << "\r\nMask=Graphics\\b_n.bmp\r\n"
          << "Touched=Graphics\\b_h.bmp\r\nPressed=Graphics\\b_p.bmp\r\nDisabled=Graphics\\b_d.bmp\r\n"
          << "InvisibleColor=$FF00FF\r\nAlignment=" << (b % 2 ? "right,bottom" : "left,top") << "\r\n"
          << "Left=" << b * 20 << "\r\nTop=" << g % 500 << "\r\n"
          << "Object=Action\r\nTarget=Main Web\r\nCommand=" << (b == 0 ? "Back" : b == 1 ? "Forward" : "Refresh")
          << "\r\nend\r\nend\r\n";
    }
    out << "Object=Label\r\nName=L" << id << "_0\r\nParent=P" << id << "\r\nStyle=Custom Text\r\nText=label "
        << id << "\r\nLeft=2\r\nTop=2\r\nWidth=60\r\nHeight=14\r\nAlignment=left,top,right\r\nend\r\n";
    out << "Object=Label\r\nName=L" << id << "_1\r\nParent=Main Dialog\r\nStyle=Page Title\r\nLeft=10\r\nTop="
        << g % 500 << "\r\nWidth=200\r\nHeight=14\r\nAlignment=left,bottom\r\nend\r\n";
    for (int e = 0; e < 2; ++e) {
      out << "Object=Edit\r\nName=E" << id << "_" << e << "\r\nParent=Main Dialog\r\nStyle=Simple\r\nLeft="
          << 300 + e * 100 << "\r\nTop=" << g % 500 << "\r\nWidth=90\r\nHeight=18\r\nAlignment=left,top\r\nend\r\n";
    }
  }
  // State B shifts every position (panel left +5, top 60; buttons +3 and +7) and swaps to the c_*
  // and larger panel_b pictures, so each switch moves and re-skins all elements.
  for (const char* state : {"A", "B"}) {
    const bool a = state[0] == 'A';
    out << "Object=State\r\nName=" << state << "\r\nObject=MainDialog\r\nBitmap=Graphics\\skin.bmp\r\nend\r\n";
    for (int g = 0; g < groups; ++g) {
      const std::string id = std::to_string(g);
      out << "Object=Panel\r\nName=P" << id << "\r\nBitmap=Graphics\\panel_" << (a ? "a" : "b")
          << ".bmp\r\nLeft=" << (g + (a ? 0 : 5)) % 700 << "\r\nTop=" << (a ? 40 : 60) << "\r\nend\r\n";
      for (int b = 0; b < 5; ++b) {
        out << "Object=Button\r\nName=B" << id << "_" << b << "\r\nMask=Graphics\\" << (a ? "b" : "c")
            << "_n.bmp\r\nTouched=Graphics\\" << (a ? "b" : "c") << "_h.bmp\r\nLeft=" << b * 20 + (a ? 0 : 3)
            << "\r\nTop=" << (g + (a ? 0 : 7)) % 500 << "\r\nend\r\n";
      }
      for (int l = 0; l < 2; ++l) {
        out << "Object=Label\r\nName=L" << id << "_" << l << "\r\nLeft=" << (a ? 2 : 6) << "\r\nTop="
            << (a ? 2 : 4) << "\r\nend\r\n";
      }
      for (int e = 0; e < 2; ++e) {
        out << "Object=Edit\r\nName=E" << id << "_" << e << "\r\nLeft=" << 300 + e * 100 + (a ? 0 : 9)
            << "\r\nTop=" << (g + (a ? 0 : 3)) % 500 << "\r\nend\r\n";
      }
    }
    out << "endState\r\n";
  }
  return out.str();
}

// The data directory of a project of `elements` elements (made once).
inline const std::string& ProjectDir(int elements) {
  // std::map nodes never move on insert, so returned references stay valid.
  static std::map<int, std::string> dirs;
  auto found = dirs.find(elements);
  if (found != dirs.end()) return found->second;
  const fs::path dir = BenchDir() / ("p" + std::to_string(elements));
  fs::create_directories(dir / "Graphics");
  WriteBmp(dir / "Graphics" / "skin.bmp", 800, 600, 0x404060);
  WriteBmp(dir / "Graphics" / "panel_a.bmp", 120, 40, 0x606080);
  WriteBmp(dir / "Graphics" / "panel_b.bmp", 140, 50, 0x608060);
  for (const char* base : {"b", "c"}) {
    for (const char* look : {"n", "h", "p", "d"}) {
      WriteBmp(dir / "Graphics" / (std::string(base) + "_" + look + ".bmp"), 18, 18, 0x203040);
    }
  }
  // Binary mode keeps the \r\n line ends exactly as written.
  std::ofstream(dir / "Config.KIB", std::ios::binary) << ProjectText(elements);
  // The trailing slash lets callers append "Config.KIB" directly.
  return dirs[elements] = dir.string() + "/";
}

}  // namespace kib::bench
