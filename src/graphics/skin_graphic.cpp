/*
 * Holds one window's skin picture. Each setter changes state only when the new value differs,
 * marks the dirty bits that the change affects and notifies the window. GetBitmap rebuilds the
 * private copy from the cache only while bits are set, so it can be called at any rate.
 * GetDeviceBitmap builds a scaled copy with its alpha reduced to fully in or fully out. It
 * remembers what it was made from and rebuilds when any of those values changes.
 */
#include "graphics/skin_graphic.h"

#include <algorithm>
#include <optional>
#include <span>
#include <utility>

#include "graphics/bitmap_cache.h"
#include "graphics/color_key.h"

namespace kib {

void KGraphic::SetFileName(const SharedText& name) {
  if (name.empty() || name == file_name_) return;
  file_name_ = name;
  dirty_ = kAllDirty;
  NotifyChange();
}

// Nine-slicing does not change the pixels, so no dirty bit is set.
void KGraphic::SetNineSlice(bool on) {
  if (on == nine_slice_) return;
  nine_slice_ = on;
  NotifyChange();
}

void KGraphic::SetTransparencyMode(TransparencyMode mode) {
  if (mode == transparency_mode_) return;
  transparency_mode_ = mode;
  dirty_ = kAllDirty;
  NotifyChange();
}

void KGraphic::SetKeyColor(TColor color) {
  // A first call is never skipped, even with the default black, because it also records that a key
  // was given.
  if (color == key_color_ && key_given_) return;
  key_color_ = color;
  key_given_ = true;
  // In tmNone the key does not touch the pixels, so the picture stays clean.
  if (transparency_mode_ == TransparencyMode::tmColorKey) dirty_ = kAllDirty;
  NotifyChange();
}

void KGraphic::NotifyChange() {
  if (on_graphic_change_) on_graphic_change_(*this);
}

const TBitmap32& KGraphic::GetBitmap() {
  if (file_name_.empty()) return bitmap_;
  // Set on every call, clean or not.
  bitmap_.set_draw_mode(DrawMode::Opaque);
  // kSpare alone is enough to make one pass through the rest; it is cleared at the end.
  if ((dirty_ & kAllDirty) == 0) return bitmap_;
  if (dirty_ & kReload) {
    if (transparency_mode_ == TransparencyMode::tmColorKey && (dirty_ & kTransparency)) {
      // The cache keys each file once per colour; this graphic shares that
      // picture until something writes to its own copy.
      bitmap_.Assign(cache_.FetchKeyedBitmap(file_name_, ColorToPixel(key_color_), key_given_));
      dirty_ &= static_cast<std::uint8_t>(~(kReload | kTransparency));
    } else if (dirty_ & kTransparency) {
      // Every alpha 255, made once per file by the cache.
      bitmap_.Assign(cache_.FetchOpaqueBitmap(file_name_));
      dirty_ &= static_cast<std::uint8_t>(~(kReload | kTransparency));
    } else {
      bitmap_.Assign(cache_.FetchBitmap(file_name_));
      dirty_ &= static_cast<std::uint8_t>(~kReload);
    }
  }
  // Transparency is still pending only when no reload handled it. In that case it is applied to
  // the copy already held.
  if (dirty_ & kTransparency) {
    if (transparency_mode_ == TransparencyMode::tmColorKey) {
      bitmap_.BeginUpdate();
      ApplyColorKey(bitmap_, ColorToPixel(key_color_));
      bitmap_.EndUpdate();
      bitmap_.Changed();
    } else {
      bitmap_.ResetAlpha();
    }
    dirty_ &= static_cast<std::uint8_t>(~kTransparency);
  }
  dirty_ &= static_cast<std::uint8_t>(~kSpare);
  return bitmap_;
}

const TBitmap32& KGraphic::GetDeviceBitmap(double scale, int threshold) {
  const TBitmap32& picture = GetBitmap();
  if (scale == 1.0 || file_name_.empty()) return picture;
  const bool keyed = transparency_mode_ == TransparencyMode::tmColorKey;
  if (!device_) device_ = std::make_unique<DevicePicture>();
  DevicePicture& d = *device_;
  // The key and whether it was given count only in tmColorKey, so a new colour in tmNone keeps the
  // device picture.
  if (scale != d.scale || file_name_ != d.file || transparency_mode_ != d.mode ||
      (keyed && (key_color_ != d.key || key_given_ != d.key_given)) || threshold != d.threshold) {
    const std::optional<Pixel32> key = keyed ? std::optional<Pixel32>(ColorToPixel(key_color_)) : std::nullopt;
    d.bitmap.Assign(cache_.FetchDeviceBitmap(file_name_, key, scale, key_given_));
    // Written only when something changes, so that a picture already in or
    // out everywhere stays shared with the cache.
    const Pixel32 above = static_cast<Pixel32>(std::clamp(threshold, 0, 255)) << 24;
    // Example, threshold 100: above is 0x64000000. An alpha of 0x65 becomes 0xFF and an alpha of
    // 0x64 becomes 0; the colour bits are kept.
    auto settled = [&](Pixel32 p) {
      const bool inside = threshold < 0 || (p & kAlphaMask) > above;
      return inside ? (p | kAlphaMask) : (p & ~kAlphaMask);
    };
    const std::span<const Pixel32> pixels = std::as_const(d.bitmap).Pixels();
    if (std::any_of(pixels.begin(), pixels.end(), [&](Pixel32 p) { return settled(p) != p; })) {
      for (Pixel32& p : d.bitmap.Pixels()) p = settled(p);
    }
    // The parameters are recorded only after the bitmap is settled, so the next call with the same
    // values returns it as it is.
    d.threshold = threshold;
    d.scale = scale;
    d.file = file_name_;
    d.mode = transparency_mode_;
    d.key = key_color_;
    d.key_given = key_given_;
  }
  return d.bitmap;
}

}  // namespace kib
