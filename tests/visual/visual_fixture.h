#pragma once
// A main window on the headless platform with helpers to write a project, give it
// pictures and show it the way the first show does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "elements/builder.h"
#include "elements/builder_fixture.h"
#include "headless/headless_platform.h"

namespace kib::testing {

class VisualTest : public ::testing::Test {
 protected:
  TSKBuilder& builder() { return fixture_.builder(); }
  platform::HeadlessPlatform& platform() { return fixture_.platform(); }
  platform::HeadlessWindow& main_window() { return static_cast<platform::HeadlessWindow&>(builder().window()); }

  // A solid picture (0xAARRGGBB) under a project name such as "Graphics\skin.bmp".
  void Picture(const std::string& name, int width, int height, std::uint32_t argb = 0xFF336699) {
    std::string file = name;
    for (char& c : file) {
      if (c == '\\') c = '/';
    }
    platform().headless_pictures().AddSolid(fixture_.dir().Write(file, "picture"), width, height, argb);
  }
  // A picture whose pixel (x, y) is `pixel(x, y)`.
  template <typename F>
  void PatternPicture(const std::string& name, int width, int height, F pixel) {
    platform::DecodedPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        std::uint32_t argb = pixel(x, y);
        for (int shift = 0; shift < 32; shift += 8) picture.bgra.push_back(static_cast<std::uint8_t>(argb >> shift));
      }
    }
    platform().headless_pictures().pictures[fixture_.dir().Write(name, "picture")] = std::move(picture);
  }
  std::string WriteFile(const std::string& name) { return fixture_.dir().Write(name, "data"); }
  std::string data_dir() const { return fixture_.dir().dir(); }

  // A fresh main window on the same platform and data directory.
  void Reset() { fixture_.Reset(); }

  // Loads a project made of these lines after the two header lines.
  void Load(const std::vector<std::string>& lines) {
    std::string text = "kibrowser project\r\n\r\n";
    for (const auto& line : lines) text += line + "\r\n";
    fixture_.Load(text);
  }

  // What the first show does before it sets the normal state: the window
  // keeps its place and takes the given size.
  void Show(int left, int top, int width, int height) {
    builder().SetWindowBounds(Rect{left, top, width, height});
  }

  template <typename T>
  T& Element(const std::string& name) {
    auto* element = dynamic_cast<T*>(builder().FindElement(name));
    EXPECT_NE(element, nullptr) << name;
    return *element;
  }

 private:
  BuilderFixture fixture_;
};

}  // namespace kib::testing
