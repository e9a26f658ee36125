// Skin graphics against a plain frame copy (memcpy of the same frame) in the
// same run: read each figure as a ratio to BM_FrameCopy at the same size.
//   graphics_bench --benchmark_filter='BM_(FrameCopy|NineSlice)/1920'

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/bitmap_cache.h"
#include "graphics/color.h"
#include "graphics/color_key.h"
#include "graphics/kib_form.h"
#include "graphics/nine_slice.h"
#include "graphics/region.h"
#include "graphics/stretch.h"
#include "platform/picture_decoder.h"
#include "platform/window.h"

namespace kib {
namespace {

constexpr Pixel32 kKey = 0x00FF00FFu;  // magenta, the usual transparent colour

// An 800x600 skin as designers draw them: an opaque body with some texture,
// rounded corners and a ragged edge in the key colour, and a few holes.
TBitmap32 RealisticSkin() {
  const int w = 800, h = 600, r = 24;
  TBitmap32 skin(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Pixel32 p = 0xFF000000u | static_cast<Pixel32>((x * 7 + y * 3) & 0xFF) << 8 | static_cast<Pixel32>(y & 0xFF);
      const int cx = x < r ? r - x : (x >= w - r ? x - (w - r - 1) : 0);
      const int cy = y < r ? r - y : (y >= h - r ? y - (h - r - 1) : 0);
      if (cx * cx + cy * cy > r * r) p = 0xFF000000u | kKey;  // rounded corners
      if (y < 3 && (x / 40) % 2 == 0) p = 0xFF000000u | kKey;  // notches along the top
      if (x > 200 && x < 600 && y > 280 && y < 320 && (x / 50) % 2 == 0) p = 0xFF000000u | kKey;  // holes
      skin.SetPixel(x, y, p);
    }
  ApplyColorKey(skin, kKey);
  return skin;
}

const SliceEdges kSlice{40, 40, 760, 560};

void SizeArgs(benchmark::internal::Benchmark* b) {
  b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

void BM_FrameCopy(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * state.range(1) * 4;
  std::vector<std::uint8_t> src(bytes, 1), dst(bytes, 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameCopy)->Apply(SizeArgs);

void BM_NineSlice(benchmark::State& state) {
  const TBitmap32 skin = RealisticSkin();
  TBitmap32 window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  NineSliceComposer composer;
  for (auto _ : state) {
    composer.Compose(window, skin, kSlice);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_NineSlice)->Apply(SizeArgs);

void BM_RegionFromAlpha(benchmark::State& state) {
  const TBitmap32 skin = RealisticSkin();
  TBitmap32 window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  NineSliceComposer().Compose(window, skin, kSlice);
  Region region;
  for (auto _ : state) {
    RegionFromAlpha(window, 100, region);
    benchmark::DoNotOptimize(region.rects().data());
  }
  state.counters["runs"] = static_cast<double>(region.rects().size());
}
BENCHMARK(BM_RegionFromAlpha)->Apply(SizeArgs);

void BM_ColorKey(benchmark::State& state) {
  const TBitmap32 skin = RealisticSkin();
  TBitmap32 window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  NineSliceComposer().Compose(window, skin, kSlice);
  for (auto _ : state) {
    ApplyColorKey(window, kKey);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ColorKey)->Apply(SizeArgs);

// A native window that takes everything and shows nothing.
class NullWindow : public platform::NativeWindow {
 public:
  void SetBounds(const Rect& b) override { bounds_ = b; }
  Rect bounds() const override { return bounds_; }
  void SetVisible(bool) override {}
  bool visible() const override { return true; }
  void SetEnabled(bool) override {}
  void Present(const platform::PixelView& view) override { benchmark::DoNotOptimize(view.bits); }
  void Invalidate() override {}
  void SetShape(std::span<const Rect> rects) override { benchmark::DoNotOptimize(rects.data()); }
  void SetMouseCapture(bool) override {}
  void BringToFront() override {}
  void SetTitle(const std::string&) override {}
  void SetStayOnTop(bool) override {}
  void SetMinimumSize(Size) override {}
  void SetWindowState(platform::WindowState) override {}
  platform::WindowState window_state() const override { return platform::WindowState::Normal; }
  void StartSystemMove() override {}
  void StartSystemResize(platform::ResizeEdge) override {}
  void Close() override {}
  double device_scale() const override { return scale; }
  void SetDeviceShape(std::span<const Rect> rects, double) override { benchmark::DoNotOptimize(rects.data()); }
  double scale = 1.0;
  void Resize(int w, int h) {
    bounds_.width = w;
    bounds_.height = h;
    on_resized();
  }
  Rect bounds_{0, 0, 800, 600};
};

class SkinDecoder : public platform::PictureDecoder {
 public:
  bool Handles(const std::string&) const override { return true; }
  std::optional<platform::DecodedPicture> Decode(const std::string&) override {
    const TBitmap32 skin = RealisticSkin();
    platform::DecodedPicture p{skin.width(), skin.height(), {}};
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(skin.Pixels().data());
    p.bgra.assign(bytes, bytes + skin.PixelCount() * 4);
    return p;
  }
};

// One step of a live resize of the main window: the window system reports a
// new size, the form recomposes its nine pieces and recuts its outline
// (state.range(2) = 1 also paints the back buffer, as the next frame would).
void LiveResize(benchmark::State& state, double scale) {
  SkinDecoder decoder;
  KMediaList cache(decoder, nullptr, [](const std::string& name) { return std::optional<std::string>(name); });
  auto owned = std::make_unique<NullWindow>();
  NullWindow* window = owned.get();
  window->scale = scale;
  TKibForm form(std::move(owned), cache);
  form.graphic().SetTransparencyMode(TransparencyMode::tmColorKey);
  form.graphic().SetKeyColor(0x00FF00FF);
  form.SetAlphaThreshold(100);
  form.SetShapeMode(ShapeMode::shAlpha);
  form.graphic().set_slice_rect(kSlice);
  form.graphic().SetFileName("skin.bmp");
  form.graphic().SetNineSlice(true);
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const bool paint = state.range(2) != 0;
  int step = 0;
  for (auto _ : state) {
    // Dragging the corner: the size changes by a pixel or two every step.
    const int d = step++ % 2;
    window->Resize(w - d, h - d);
    if (paint) window->input().OnPaint();
  }
}
void BM_LiveResize(benchmark::State& state) { LiveResize(state, 1.0); }
BENCHMARK(BM_LiveResize)->Args({1920, 1080, 0})->Args({1920, 1080, 1})->Args({3840, 2160, 0})->Unit(benchmark::kMicrosecond);

// The same on a screen of 1.5 and 2 device pixels a logical pixel (a
// 1280x720 logical window, 1920x1080 or 2560x1440 device pixels, painted):
// compare with BM_LiveResize/1920/1080/1 and at 2 with a 2560x1440 window at
// scale 1. The skin has no @2x picture here: it is scaled from the plain one.
void BM_LiveResizeAtScale(benchmark::State& state) { LiveResize(state, static_cast<double>(state.range(3)) / 100); }
BENCHMARK(BM_LiveResizeAtScale)->Args({1280, 720, 1, 150})->Args({1280, 720, 1, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kib
