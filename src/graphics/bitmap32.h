#pragma once
// TBitmap32: a 32-bit picture in memory, the pixel store of skins, window
// pictures and back buffers.
//
// Usage: `TBitmap32 b; b.SetSize(w, h); b.Fill(0xFF000000);` then read or write
// pixels with Pixel/SetPixel or a whole row with Row(y). A pixel is a
// std::uint32_t 0xAARRGGBB, stored little-endian as the bytes B, G, R, A; rows
// run top to bottom without padding, so `View()` hands the memory to a window
// without conversion. Alpha 255 is opaque. A bitmap is empty when its width or
// height is 0; negative sizes count as 0.
//
// Copies share their pixels: copying a bitmap (Assign, the copy constructor
// or assignment) costs no pixel memory, and the bitmap that is then written
// to first (SetPixel, Row, Pixels, Fill, ... on a non-const bitmap) takes a
// private copy of them at that moment. So one decoded picture serves every
// window that shows it until one of them changes its own pixels. Pointers
// from Row() or Pixels() stay valid only until the bitmap is copied, resized
// or assigned.
//
// Notifications go to the bitmap's observer, when it has one:
// BitmapChanged from Changed() unless suspended by BeginUpdate (nesting);
// EndUpdate sends nothing by itself, callers that changed pixels while
// suspended call Changed() once afterwards. BitmapResized comes on every
// change of size, suspended or not. A copy has no observer.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "base/geometry.h"
#include "platform/window.h"

namespace kib {

using Pixel32 = std::uint32_t;

inline constexpr Pixel32 kAlphaMask = 0xFF000000u;

// How the bitmap is drawn onto another: the skins of this engine are always
// copied opaquely; Blend is kept as a setting so that a surface can tell a
// picture that would need blending (it then clears its whole background).
enum class DrawMode { Opaque, Blend };

class TBitmap32;

// What a bitmap's owner hears of it: a pointer in the bitmap, the functions
// shared by every owner of a kind.
class BitmapObserver {
 public:
  virtual void BitmapChanged(TBitmap32& bitmap) = 0;
  virtual void BitmapResized(TBitmap32& bitmap) = 0;

 protected:
  ~BitmapObserver() = default;
};

class TBitmap32 {
 public:
  TBitmap32() = default;
  TBitmap32(int width, int height) { SetSize(width, height); }
  // Copies pixels and settings, not the notification handlers.
  TBitmap32(const TBitmap32& other);
  TBitmap32& operator=(const TBitmap32& other);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  Rect BoundsRect() const { return Rect{0, 0, width_, height_}; }

  // Changes the size; the content is then undefined (callers redraw it).
  // Memory is kept when the bitmap shrinks, so a buffer that goes back and
  // forth between sizes does not reallocate. Returns whether the size changed.
  bool SetSize(int width, int height);

  Pixel32 Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
  void SetPixel(int x, int y, Pixel32 value) { Own()[Index(x, y)] = value; }
  // Pixel access that ignores coordinates outside the bitmap (0 when reading).
  Pixel32 PixelChecked(int x, int y) const;
  void SetPixelChecked(int x, int y, Pixel32 value);

  Pixel32* Row(int y) { return Own() + static_cast<std::size_t>(y) * width_; }
  const Pixel32* Row(int y) const { return pixels_.get() + static_cast<std::size_t>(y) * width_; }
  std::span<Pixel32> Pixels() { return {Own(), PixelCount()}; }
  std::span<const Pixel32> Pixels() const { return {pixels_.get(), PixelCount()}; }
  std::size_t PixelCount() const { return static_cast<std::size_t>(width_) * height_; }

  void Fill(Pixel32 value);
  // Fills the part of `rect` that lies inside the bitmap.
  void FillRect(const Rect& rect, Pixel32 value);
  // Sets every alpha to 255, colours unchanged.
  void ResetAlpha();

  // Size, pixels and drawing settings of `other` (the pixels shared until
  // either bitmap writes to them); reports the resize when the size changed
  // and then the change.
  void Assign(const TBitmap32& other);
  // Pixels of a decoded picture (`bgra` holds width * height * 4 bytes).
  // Returns false, leaving the bitmap unchanged, when the data does not match.
  bool AssignPixels(int width, int height, std::span<const std::uint8_t> bgra);
  // The same, taking over `bgra`'s memory as the pixels instead of copying
  // them (a decoded skin is megabytes); `bgra` is left as it was when the
  // data does not match.
  bool AssignPixels(int width, int height, std::vector<std::uint8_t>&& bgra);

  DrawMode draw_mode() const { return draw_mode_; }
  void set_draw_mode(DrawMode mode) { draw_mode_ = mode; }

  // The whole bitmap, or its top-left part of the given size, as the native
  // side reads it.
  platform::PixelView View() const { return View(width_, height_); }
  platform::PixelView View(int width, int height) const;

  void BeginUpdate() { ++update_count_; }
  void EndUpdate() {
    if (update_count_ > 0) --update_count_;
  }
  bool updating() const { return update_count_ > 0; }
  void Changed();

  // True when this bitmap and `other` read the same pixel memory (a copy
  // neither has written to since).
  bool SharesPixelsWith(const TBitmap32& other) const {
    return pixels_ != nullptr && pixels_ == other.pixels_;
  }

  // The observer must stay alive until it is replaced (or the bitmap goes).
  void set_observer(BitmapObserver* observer) { observer_ = observer; }

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  // The pixels for writing: a private copy first when they are shared.
  Pixel32* Own() {
    if (pixels_ != nullptr && pixels_.use_count() > 1) Unshare();
    return pixels_.get();
  }
  void Unshare();

  int width_ = 0;
  int height_ = 0;
  // PixelCount() pixels in use out of `capacity_`; shared between copies.
  std::shared_ptr<Pixel32[]> pixels_;
  std::size_t capacity_ = 0;
  DrawMode draw_mode_ = DrawMode::Opaque;
  int update_count_ = 0;
  BitmapObserver* observer_ = nullptr;
};

}  // namespace kib
