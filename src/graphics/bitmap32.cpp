#include "graphics/bitmap32.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kib {

// Pixels are copied to and from B, G, R, A bytes as whole 32-bit words.
static_assert(std::endian::native == std::endian::little);

TBitmap32::TBitmap32(const TBitmap32& other)
    : width_(other.width_), height_(other.height_), pixels_(other.pixels_), draw_mode_(other.draw_mode_) {}

TBitmap32& TBitmap32::operator=(const TBitmap32& other) {
  if (this != &other) Assign(other);
  return *this;
}

bool TBitmap32::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == 0 || height == 0) width = height = 0;
  if (width == width_ && height == height_) return false;
  // resize() keeps the capacity when shrinking; growing past it reallocates.
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  width_ = width;
  height_ = height;
  if (on_resize) on_resize();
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

void TBitmap32::Fill(Pixel32 value) {
  std::fill(pixels_.begin(), pixels_.end(), value);
}

void TBitmap32::FillRect(const Rect& rect, Pixel32 value) {
  // 64-bit arithmetic: right() of a rectangle near INT_MAX would overflow.
  const long long left = std::max<long long>(rect.left, 0);
  const long long top = std::max<long long>(rect.top, 0);
  const long long right = std::min<long long>(static_cast<long long>(rect.left) + rect.width, width_);
  const long long bottom = std::min<long long>(static_cast<long long>(rect.top) + rect.height, height_);
  if (left >= right || top >= bottom) return;
  for (long long y = top; y < bottom; ++y) {
    Pixel32* row = Row(static_cast<int>(y));
    std::fill(row + left, row + right, value);
  }
}

void TBitmap32::ResetAlpha() {
  for (Pixel32& p : pixels_) p |= kAlphaMask;
}

void TBitmap32::Assign(const TBitmap32& other) {
  if (this == &other) return;
  BeginUpdate();
  SetSize(other.width_, other.height_);
  if (!pixels_.empty()) std::memcpy(pixels_.data(), other.pixels_.data(), pixels_.size() * sizeof(Pixel32));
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
  if (!pixels_.empty()) std::memcpy(pixels_.data(), bgra.data(), pixels_.size() * sizeof(Pixel32));
  EndUpdate();
  Changed();
  return true;
}

platform::PixelView TBitmap32::View(int width, int height) const {
  platform::PixelView view;
  view.width = std::clamp(width, 0, width_);
  view.height = std::clamp(height, 0, height_);
  view.stride = width_ * 4;
  view.bits = pixels_.empty() ? nullptr : reinterpret_cast<const std::uint8_t*>(pixels_.data());
  return view;
}

void TBitmap32::Changed() {
  if (update_count_ == 0 && on_change) on_change();
}

}  // namespace kib
