/*
 * Recording test doubles for the window, picture decoder and sound output that the graphics core
 * drives, plus helpers that build bitmaps pixel by pixel. RecordingSurface keeps what each setter
 * was given and counts presents, invalidations and outline changes, so a test can check how often
 * the core reshaped or painted. UserResize plays the window system's part: it changes the bounds,
 * then calls on_resized if one is set. FakeDecoder serves the pictures registered with Add and
 * counts every decode it is asked for.
 */
#pragma once
// Small recording stand-ins for the platform pieces the graphics core drives.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "graphics/bitmap32.h"
#include "platform/picture_decoder.h"
#include "platform/sound_output.h"
#include "platform/window.h"

namespace kib::test {

class RecordingSurface : public platform::NativeWindow {
 public:
  void SetBounds(const Rect& b) override { bounds_ = b; }
  Rect bounds() const override { return bounds_; }
  void SetVisible(bool v) override { visible_ = v; }
  bool visible() const override { return visible_; }
  void SetEnabled(bool e) override { enabled = e; }
  void Present(const platform::PixelView& view) override {
    presented = view;
    ++present_count;
  }
  void Invalidate() override { ++invalidate_count; }
  void SetShape(std::span<const Rect> rects) override {
    shape.assign(rects.begin(), rects.end());
    ++shape_count;
  }
  double device_scale() const override { return scale; }
  // Both outline setters bump shape_count, so the count covers logical and device outlines alike.
  void SetDeviceShape(std::span<const Rect> rects, double at_scale) override {
    device_shape.assign(rects.begin(), rects.end());
    device_shape_scale = at_scale;
    ++shape_count;
  }
  void SetMouseCapture(bool c) override { capture = c; }
  void BringToFront() override {}
  void SetTitle(const std::string&) override {}
  void SetStayOnTop(bool) override {}
  void SetMinimumSize(Size) override {}
  void SetWindowState(platform::WindowState) override {}
  platform::WindowState window_state() const override { return platform::WindowState::Normal; }
  void StartSystemMove() override {}
  void StartSystemResize(platform::ResizeEdge) override {}
  void Close() override {}

  // What the user does: the window system resizes the window.
  void UserResize(int w, int h) {
    bounds_.width = w;
    bounds_.height = h;
    if (on_resized) on_resized();
  }
  // The native side paints: returns the pixel shown at (x, y).
  Pixel32 Shown(int x, int y) const {
    // Reads the view given to the last Present; x and y must lie inside it. The stride is in
    // bytes, so the row offset is added to the byte pointer before the cast to Pixel32.
    const auto* row = reinterpret_cast<const Pixel32*>(presented.bits + static_cast<std::size_t>(y) * presented.stride);
    return row[x];
  }

  // Public so a fixture can set the starting bounds without going through SetBounds.
  Rect bounds_;
  bool visible_ = false;
  bool enabled = true;
  platform::PixelView presented;
  int present_count = 0;
  int invalidate_count = 0;
  std::vector<Rect> shape;
  int shape_count = 0;
  double scale = 1.0;  // the screen's device pixels a logical pixel
  std::vector<Rect> device_shape;
  // Stays 0 until SetDeviceShape is called.
  double device_shape_scale = 0;
  bool capture = false;
};

// Decodes pictures registered by path; counts decodes.
class FakeDecoder : public platform::PictureDecoder {
 public:
  // Extensions are compared exactly, so "BMP" in capitals is not handled.
  bool Handles(const std::string& ext) const override { return ext == "bmp" || ext == "gif" || ext == "jpg" || ext == "png"; }
  std::optional<platform::DecodedPicture> Decode(const std::string& path) override {
    // Counted before the lookup, so paths that were never registered count too.
    ++decode_count;
    auto it = pictures.find(path);
    if (it == pictures.end()) return std::nullopt;
    return it->second;
  }
  void Add(const std::string& path, const TBitmap32& bitmap) {
    platform::DecodedPicture p;
    p.width = bitmap.width();
    p.height = bitmap.height();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(bitmap.Pixels().data());
    // Four bytes per pixel are copied in memory order into bgra; adding the same path again
    // replaces the earlier picture.
    p.bgra.assign(bytes, bytes + bitmap.PixelCount() * 4);
    pictures[path] = p;
  }
  std::map<std::string, platform::DecodedPicture> pictures;
  int decode_count = 0;
};

class RecordingSound : public platform::SoundOutput {
 public:
  bool Play(const std::string& path, platform::PlayMode mode) override {
    plays.push_back({path, mode});
    // A test sets accept to false to make Play report failure; the call is still recorded.
    return accept;
  }
  void Stop() override {}
  struct Played {
    std::string path;
    platform::PlayMode mode;
  };
  std::vector<Played> plays;
  bool accept = true;
};

// A bitmap filled from a function of (x, y).
template <typename F>
TBitmap32 MakeBitmap(int w, int h, F pixel) {
  TBitmap32 b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, pixel(x, y));
  return b;
}

// A pixel value that names its position, for tracking where pixels land.
inline Pixel32 Tag(int x, int y) { return 0xFF000000u | (static_cast<Pixel32>(y) << 12) | static_cast<Pixel32>(x); }

}  // namespace kib::test
