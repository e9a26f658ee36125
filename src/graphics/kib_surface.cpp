#include "graphics/kib_surface.h"

#include "base/thread_own.h"
#include "graphics/device_scale.h"
#include "graphics/surface_batch.h"

namespace kib {

namespace {

// The tables of composing, kept between compositions so that a window
// dragged larger step by step does not allocate them at every step; one set
// serves every surface (composing runs on one thread and never nests).
NineSliceComposer& Composer() { return ThreadOwn<NineSliceComposer>(); }

StretchScratch& Scratch() {
  struct Compose;
  return ThreadOwn<StretchScratch, Compose>();
}

}  // namespace

TKibSurface::TKibSurface(SurfaceKind kind, std::unique_ptr<platform::NativeSurface> native, KMediaList& cache)
    : TZSurface(kind, std::move(native)), graphic_(cache) {
  graphic_.SetOnGraphicChange([this](KGraphic&) { GraphicChanged(); });
}

TKibSurface::~TKibSurface() {
  if (enlisted_) SurfaceBatch::Forget(*this);
}

void TKibSurface::Update(std::uint8_t work) {
  pending_ |= work;
  if (SurfaceBatch::IsOpen()) {
    if (!enlisted_) {
      enlisted_ = true;
      SurfaceBatch::Enlist(*this);
    }
    return;
  }
  Settle();
}

void TKibSurface::Settle() {
  const std::uint8_t work = pending_;
  if (work == 0) return;
  pending_ = 0;
  if ((work & kTakePicture) && bitmap().empty()) SetBitmap(graphic_.GetBitmap());
  if (work & kScaleMode) SelectScaleMode();
  // A rebuild composes the device picture as well.
  if (work & kRebuild) {
    RebuildBitmap();
  } else if ((work & kDevicePicture) && device_scale() != 1.0) {
    ComposeDevicePicture();
  }
  if (work & kShape) ApplyWindowShape();
  if (work & kInvalidate) Invalidate();
}

void TKibSurface::SelectScaleMode() {
  SetScaleMode(graphic_.nine_slice() ? TScaleMode::smNormal : TScaleMode::smStretch);
}

void TKibSurface::SetShapeMode(ShapeMode mode) {
  shape_mode_ = mode;
  Update(kScaleMode | kRebuild | kShape);
}

void TKibSurface::SetAlphaThreshold(int value) {
  if (value == alpha_threshold_) return;
  alpha_threshold_ = value;
  if (shape_mode_ != ShapeMode::shAlpha) return;
  // The device picture's alpha was settled with the old threshold.
  Update(kDevicePicture | kShape);
}

void TKibSurface::GraphicChanged() {
  // The first picture arrives at its own size: a window without a picture
  // takes the skin as it is before composing. A new picture of the same size
  // changes no bounds, which would otherwise be what asks for the repaint.
  Update(kTakePicture | kScaleMode | kRebuild | kShape | kInvalidate);
}

void TKibSurface::SizeChanged() {
  const bool has_file = !graphic_.file_name().empty();
  if (shape_mode_ == ShapeMode::shAlpha) {
    // Without a skin the outline stays as it was last cut.
    if (has_file) Update(kRebuild | kShape);
  } else {
    Update(has_file ? kRebuild | kShape : kShape);
  }
}

void TKibSurface::DeviceScaleChanged() {
  if (device_scale() == 1.0) graphic_.ReleaseDeviceBitmap();
  Update(graphic_.file_name().empty() ? kShape : kRebuild | kShape);
}

void TKibSurface::ComposeDevicePicture() {
  TBitmap32& out = device_bitmap();
  const double scale = device_scale();
  // Alpha comes settled to in or out, so composing (whole pixels copied)
  // keeps it so, and the outline and a blending native side agree.
  const TBitmap32& skin =
      graphic_.GetDeviceBitmap(scale, shape_mode_ == ShapeMode::shAlpha ? alpha_threshold_ : -1);
  const int w = device_width(), h = device_height();
  if (kind() == SurfaceKind::Form && graphic_.nine_slice()) {
    out.SetSize(w, h);
    Composer().Compose(out, skin, DeviceSlice(graphic_.slice_rect(), scale));
  } else if ((kind() == SurfaceKind::Form && shape_mode_ == ShapeMode::shRectangle) ||
             (w == skin.width() && h == skin.height())) {
    out.Assign(skin);
  } else {
    out.SetSize(w, h);
    StretchDraw(out, out.BoundsRect(), skin, skin.BoundsRect(), Scratch());
  }
}

void TKibSurface::RebuildBitmap() {
  if (graphic_.file_name().empty()) return;
  if (device_scale() != 1.0) ComposeDevicePicture();
  const TBitmap32& skin = graphic_.GetBitmap();
  TBitmap32& out = bitmap();
  const int w = width(), h = height();
  out.BeginUpdate();
  if (kind() == SurfaceKind::Form && graphic_.nine_slice()) {
    out.SetSize(w, h);
    Composer().Compose(out, skin, graphic_.slice_rect());
  } else if (kind() == SurfaceKind::Form && shape_mode_ == ShapeMode::shRectangle) {
    // Kept at the skin's size: painting stretches it over the window.
    out.Assign(skin);
  } else if (w == skin.width() && h == skin.height()) {
    // At its own size the picture is the skin itself: share it.
    out.Assign(skin);
  } else {
    out.SetSize(w, h);
    StretchDraw(out, out.BoundsRect(), skin, skin.BoundsRect(), Scratch());
  }
  out.EndUpdate();
  out.Changed();
}

void TKibSurface::ApplyWindowShape() {
  const double scale = device_scale();
  if (scale != 1.0) {
    if (shape_mode_ == ShapeMode::shAlpha && !device_bitmap().empty()) {
      RegionFromAlpha(device_bitmap(), alpha_threshold_, region_);
    } else {
      region_.SetRect(Rect{0, 0, device_width(), device_height()});
    }
    native().SetDeviceShape(region_.rects(), scale);
    return;
  }
  if (shape_mode_ == ShapeMode::shAlpha && !bitmap().empty()) {
    RegionFromAlpha(bitmap(), alpha_threshold_, region_);
  } else {
    region_.SetRect(ClientRect());
  }
  native().SetShape(region_.rects());
}

}  // namespace kib
