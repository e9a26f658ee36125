#include "graphics/skin_graphic.h"

#include "graphics/bitmap_cache.h"
#include "graphics/color_key.h"

namespace kib {

void KGraphic::SetFileName(const std::string& name) {
  if (name.empty() || name == file_name_) return;
  file_name_ = name;
  dirty_ = kAllDirty;
  NotifyChange();
}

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
  if (color == key_color_) return;
  key_color_ = color;
  if (transparency_mode_ == TransparencyMode::tmColorKey) dirty_ = kAllDirty;
  NotifyChange();
}

void KGraphic::NotifyChange() {
  if (on_graphic_change_) on_graphic_change_(*this);
}

const TBitmap32& KGraphic::GetBitmap() {
  if (file_name_.empty()) return bitmap_;
  bitmap_.set_draw_mode(DrawMode::Opaque);
  if ((dirty_ & kAllDirty) == 0) return bitmap_;
  if (dirty_ & kReload) {
    if (transparency_mode_ == TransparencyMode::tmColorKey && (dirty_ & kTransparency)) {
      // The cache keys each file once per colour; this graphic shares that
      // picture until something writes to its own copy.
      bitmap_.Assign(cache_.FetchKeyedBitmap(file_name_, ColorToPixel(key_color_)));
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

}  // namespace kib
