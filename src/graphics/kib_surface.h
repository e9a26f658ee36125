#pragma once
// TKibSurface: a skinned surface that wears a skin. It composes its picture
// from its skin graphic at the window's size (stretched, or in nine pieces
// for a nine-slice form) and cuts the window's outline from the picture's
// alpha channel. TKibForm and TKibFrame (kib_form.h, kib_frame.h) are its two
// kinds; TKibButton (kib_button.h) builds on the frame.
//
// Usage: `graphic()` is the skin: set its file name, transparency mode, key
// colour, nine-slice flag and slice rectangle; each change recomposes and
// reshapes at once, or, while a SurfaceBatch is open, once when it closes
// (surface_batch.h). SetShapeMode(ShapeMode::shAlpha) with a threshold of
// 100 cuts the window along the keyed-out colour. `region()` is the outline
// last given to the native window.
//
// At a device scale other than 1 the window also composes its picture at
// device pixels (device_bitmap(): the skin's device picture, nine-sliced or
// stretched to the device size of the window) and cuts the outline from that,
// so that the outline follows what is drawn; `region()` is then in device
// pixels. Its alpha is made exactly 255 inside the outline and 0 outside, so
// a native side that blends it shows the same outline.

#include <cstdint>
#include <memory>

#include "graphics/nine_slice.h"
#include "graphics/region.h"
#include "graphics/skin_graphic.h"
#include "graphics/skinned_surface.h"

namespace kib {

class KMediaList;

enum class ShapeMode : std::uint8_t { shRectangle = 0, shAlpha = 4 };

class TKibSurface : public TZSurface {
 public:
  TKibSurface(SurfaceKind kind, std::unique_ptr<platform::NativeSurface> native, KMediaList& cache);
  ~TKibSurface() override;

  KGraphic& graphic() { return graphic_; }
  const KGraphic& graphic() const { return graphic_; }

  ShapeMode shape_mode() const { return shape_mode_; }
  // Always rebuilds and reshapes, also when the mode is unchanged.
  void SetShapeMode(ShapeMode mode);
  int alpha_threshold() const { return alpha_threshold_; }
  // Pixels whose alpha is greater belong to the window (in shAlpha).
  void SetAlphaThreshold(int value);

  // Composes `bitmap()` from the skin at the window's size.
  virtual void RebuildBitmap();
  // Gives the native window its outline.
  virtual void ApplyWindowShape();

  const Region& region() const { return region_; }

  // Does what the changes made during a batch left to do.
  void Settle() override;
  // The batch it waited in has closed (or it goes away).
  void LeaveBatch() { enlisted_ = false; }

 protected:
  void SizeChanged() override;
  void DeviceScaleChanged() override;

 private:
  // What is left to do, as bits.
  enum Pending : std::uint8_t {
    kTakePicture = 1,  // a window without a picture takes the skin as it is
    kScaleMode = 2,
    kDevicePicture = 4,
    kRebuild = 8,
    kShape = 16,
    kInvalidate = 32,
  };
  // Does `work` now, or marks it to do when the open batch closes.
  void Update(std::uint8_t work);
  void GraphicChanged();
  void SelectScaleMode();
  void ComposeDevicePicture();

  KGraphic graphic_;
  int alpha_threshold_ = 0;
  ShapeMode shape_mode_ = ShapeMode::shRectangle;
  std::uint8_t pending_ = 0;
  bool enlisted_ = false;
  Region region_;
};

}  // namespace kib
