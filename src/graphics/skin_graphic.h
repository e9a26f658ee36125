#pragma once
// KGraphic: the skin of one skinned window. It holds the file name of the
// current picture, a processed private copy of it (the transparent colour
// turned into alpha 0 in tmColorKey), the nine-slice rectangle, and tells its
// window when any of it changes.
//
// Usage: the window creates it with the process's cache and installs its
// handler with SetOnGraphicChange; owners call the setters (each setter that
// changes something ends in the handler) and the window reads GetBitmap() as
// often as it likes: the copy is recomputed only after a change of file,
// transparency mode or key colour.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/callback.h"
#include "base/shared_text.h"
#include "graphics/bitmap32.h"
#include "graphics/color.h"
#include "graphics/nine_slice.h"

namespace kib {

class KMediaList;

enum class TransparencyMode : std::uint8_t { tmNone = 0, tmColorKey = 4 };

class KGraphic {
 public:
  explicit KGraphic(KMediaList& cache) : cache_(cache) {}
  KGraphic(const KGraphic&) = delete;
  KGraphic& operator=(const KGraphic&) = delete;

  const std::string& file_name() const { return file_name_; }
  // An empty name or the current one (compared exactly) changes nothing.
  void SetFileName(const SharedText& name);
  bool nine_slice() const { return nine_slice_; }
  void SetNineSlice(bool on);
  TransparencyMode transparency_mode() const { return transparency_mode_; }
  void SetTransparencyMode(TransparencyMode mode);
  TColor key_color() const { return key_color_; }
  // Notifies also in tmNone, where the picture does not change. Until a
  // colour is set, the key is black, except for a picture with transparency
  // of its own (PNG), which is then keyed with nothing: its black pixels
  // stay, its alpha alone cuts it.
  void SetKeyColor(TColor color);
  // Written directly, without a notification. Kept apart, made at the first
  // write: only the main window's skin is cut in nine.
  const SliceEdges& slice_rect() const {
    static const SliceEdges kNone{};
    return slice_rect_ ? *slice_rect_ : kNone;
  }
  void set_slice_rect(const SliceEdges& rect) {
    if (!slice_rect_) slice_rect_ = std::make_unique<SliceEdges>();
    *slice_rect_ = rect;
  }

  void SetOnGraphicChange(Callback<void(KGraphic&)> handler) { on_graphic_change_ = std::move(handler); }

  // The processed picture, brought up to date first; empty without a file name.
  const TBitmap32& GetBitmap();
  // The same picture at `scale` device pixels per picture pixel (the
  // author's `@2x` art where there is one, see device_scale.h), with its
  // alpha settled to 255 where it is above `threshold` and 0 elsewhere
  // (every pixel 255 for a threshold below 0): scaling leaves partly covered
  // pixels at the cut edges, and a window's outline keeps or drops each
  // whole. GetBitmap() itself at scale 1. Kept until the file, mode, colour,
  // scale or threshold changes.
  const TBitmap32& GetDeviceBitmap(double scale, int threshold);
  // Drops the device picture (the window is back on a screen of scale 1).
  void ReleaseDeviceBitmap() { device_.reset(); }

 private:
  void NotifyChange();

  static constexpr std::uint8_t kReload = 1;
  static constexpr std::uint8_t kTransparency = 2;
  static constexpr std::uint8_t kSpare = 4;
  static constexpr std::uint8_t kAllDirty = kReload | kTransparency | kSpare;

  KMediaList& cache_;
  SharedText file_name_;
  bool nine_slice_ = false;
  std::uint8_t dirty_ = kAllDirty;
  TransparencyMode transparency_mode_ = TransparencyMode::tmNone;
  TColor key_color_ = 0;
  bool key_given_ = false;
  TBitmap32 bitmap_;
  Callback<void(KGraphic&)> on_graphic_change_;
  std::unique_ptr<SliceEdges> slice_rect_;
  // The device picture and what it was made for; made only at a scale
  // other than 1.
  struct DevicePicture {
    TBitmap32 bitmap;
    double scale = 0;
    int threshold = 0;
    std::string file;
    TransparencyMode mode = TransparencyMode::tmNone;
    TColor key = 0;
    bool key_given = false;
  };
  std::unique_ptr<DevicePicture> device_;
};

}  // namespace kib
