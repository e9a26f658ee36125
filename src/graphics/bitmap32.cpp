#include "graphics/bitmap32.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace kib {

// Pixels are copied to and from B, G, R, A bytes as whole 32-bit words.
static_assert(std::endian::native == std::endian::little);

TBitmap32::TBitmap32(const TBitmap32& other)
    : width_(other.width_),
      height_(other.height_),
      pixels_(other.pixels_),
      capacity_(other.capacity_),
      draw_mode_(other.draw_mode_) {}

TBitmap32& TBitmap32::operator=(const TBitmap32& other) {
  if (this != &other) Assign(other);
  return *this;
}

bool TBitmap32::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == 0 || height == 0) width = height = 0;
  if (width == width_ && height == height_) return false;
  // The memory is kept when shrinking, unless other bitmaps read it; growing
  // past it reallocates. The content is undefined either way: nothing is
  // copied or cleared.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (count == 0) {
    pixels_.reset();
    capacity_ = 0;
  } else if (count > capacity_ || pixels_.use_count() > 1) {
    pixels_ = std::make_shared_for_overwrite<Pixel32[]>(count);
    capacity_ = count;
  }
  width_ = width;
  height_ = height;
  if (observer_ != nullptr) observer_->BitmapResized(*this);
  return true;
}

Pixel32 TBitmap32::PixelChecked(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return Pixel(x, y);
}

void TBitmap32::SetPixelChecked(int x, int y, Pixel32 value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  SetPixel(x, y, value);
}

void TBitmap32::Unshare() {
  const std::size_t count = PixelCount();
  std::shared_ptr<Pixel32[]> own = std::make_shared_for_overwrite<Pixel32[]>(count);
  std::memcpy(own.get(), pixels_.get(), count * sizeof(Pixel32));
  pixels_ = std::move(own);
  capacity_ = count;
}

void TBitmap32::Fill(Pixel32 value) {
  if (empty()) return;
  // Every pixel is overwritten: a shared bitmap needs fresh memory, not a copy.
  if (pixels_.use_count() > 1) {
    pixels_ = std::make_shared_for_overwrite<Pixel32[]>(PixelCount());
    capacity_ = PixelCount();
  }
  std::fill(pixels_.get(), pixels_.get() + PixelCount(), value);
}

void TBitmap32::FillRect(const Rect& rect, Pixel32 value) {
  // 64-bit arithmetic: right() of a rectangle near INT_MAX would overflow.
  const long long left = std::max<long long>(rect.left, 0);
  const long long top = std::max<long long>(rect.top, 0);
  const long long right = std::min<long long>(static_cast<long long>(rect.left) + rect.width, width_);
  const long long bottom = std::min<long long>(static_cast<long long>(rect.top) + rect.height, height_);
  if (left >= right || top >= bottom) return;
  Own();
  for (long long y = top; y < bottom; ++y) {
    Pixel32* row = Row(static_cast<int>(y));
    std::fill(row + left, row + right, value);
  }
}

void TBitmap32::ResetAlpha() {
  // A picture that is opaque already (every decoded file without an alpha
  // channel) stays shared.
  const std::span<const Pixel32> pixels = std::as_const(*this).Pixels();
  if (std::all_of(pixels.begin(), pixels.end(), [](Pixel32 p) { return (p & kAlphaMask) == kAlphaMask; })) return;
  for (Pixel32& p : Pixels()) p |= kAlphaMask;
}

void TBitmap32::Assign(const TBitmap32& other) {
  if (this == &other) return;
  BeginUpdate();
  const bool resized = other.width_ != width_ || other.height_ != height_;
  // Shared, not copied: the first of the two to write takes its own copy.
  pixels_ = other.pixels_;
  capacity_ = other.capacity_;
  width_ = other.width_;
  height_ = other.height_;
  if (resized && observer_ != nullptr) observer_->BitmapResized(*this);
  draw_mode_ = other.draw_mode_;
  EndUpdate();
  Changed();
}

bool TBitmap32::AssignPixels(int width, int height, std::span<const std::uint8_t> bgra) {
  if (width < 0 || height < 0) return false;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (bgra.size() != count * 4) return false;
  BeginUpdate();
  SetSize(width, height);
  if (count > 0) std::memcpy(Own(), bgra.data(), count * sizeof(Pixel32));
  EndUpdate();
  Changed();
  return true;
}

bool TBitmap32::AssignPixels(int width, int height, std::vector<std::uint8_t>&& bgra) {
  if (width <= 0 || height <= 0) return AssignPixels(width, height, std::span<const std::uint8_t>(bgra));
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  if (bgra.size() != count * 4) return false;
  // The vector stays the owner of the memory, which operator new aligned
  // for any pixel; the bitmap's pointer aliases it.
  auto owner = std::make_shared<std::vector<std::uint8_t>>(std::move(bgra));
  auto* pixels = reinterpret_cast<Pixel32*>(owner->data());
  BeginUpdate();
  const bool resized = width != width_ || height != height_;
  pixels_ = std::shared_ptr<Pixel32[]>(std::move(owner), pixels);
  capacity_ = count;
  width_ = width;
  height_ = height;
  if (resized && observer_ != nullptr) observer_->BitmapResized(*this);
  EndUpdate();
  Changed();
  return true;
}

platform::PixelView TBitmap32::View(int width, int height) const {
  platform::PixelView view;
  view.width = std::clamp(width, 0, width_);
  view.height = std::clamp(height, 0, height_);
  view.stride = width_ * 4;
  view.bits = pixels_ == nullptr ? nullptr : reinterpret_cast<const std::uint8_t*>(pixels_.get());
  return view;
}

void TBitmap32::Changed() {
  if (update_count_ == 0 && observer_ != nullptr) observer_->BitmapChanged(*this);
}

}  // namespace kib
