#include "graphics/skinned_surface.h"

#include <algorithm>
#include <cmath>

#include "base/thread_own.h"
#include "graphics/device_scale.h"

namespace kib {

namespace {

// At run time a repaint clears what the picture leaves uncovered, draws the
// picture and the (absent) layers; the frames are for design time only. Every
// surface paints the same stages, so they are kept once.
constexpr PaintStage kStages[] = {
    {true, true, StageKind::ClearBackground, 0},
    {true, false, StageKind::ControlFrame, 0},
    {true, true, StageKind::DrawBitmap, 0},
    {true, false, StageKind::BitmapFrame, 0},
    {true, true, StageKind::DrawLayers, 0x80000000u},
};

// The column tables of stretching, kept between paints so that a window
// dragged larger step by step does not allocate them at every step; one set
// serves every surface (painting runs on one thread and never nests).
StretchScratch& PaintScratch() {
  struct Paint;
  return ThreadOwn<StretchScratch, Paint>();
}

}  // namespace

TZSurface::TZSurface(SurfaceKind kind, std::unique_ptr<platform::NativeSurface> native)
    : kind_(kind), native_(std::move(native)) {
  bounds_ = native_->bounds();
  if (const double scale = native_->device_scale(); scale != 1.0) MutableView().device_scale = scale;
  bitmap_.set_observer(this);
  native_->set_input_handler(this);
}

TZSurface::View& TZSurface::MutableView() {
  if (!view_) view_ = std::make_unique<View>();
  return *view_;
}

void TZSurface::BitmapChanged(TBitmap32& bitmap) {
  if (&bitmap == &bitmap_) Changed();
}

void TZSurface::BitmapResized(TBitmap32& bitmap) {
  // A new size of the device picture shows with the next repaint.
  if (&bitmap == &bitmap_) Invalidate();
}

TZSurface::~TZSurface() {
  BeginUpdate();
  bitmap_.set_observer(nullptr);
  if (view_ && view_->device_bitmap) view_->device_bitmap->set_observer(nullptr);
  // The native surface outlives nothing of ours: it must not call back.
  native_->set_input_handler(nullptr);
}

void TZSurface::SetBounds(const Rect& bounds) {
  buffer_valid_ = false;
  native_->SetBounds(bounds);
  const bool resized = bounds.width != bounds_.width || bounds.height != bounds_.height;
  bounds_ = bounds;
  if (resized) {
    Resized();
    native_->Invalidate();
  }
}

void TZSurface::HandleNativeResize() {
  const Rect now = native_->bounds();
  const bool resized = now.width != bounds_.width || now.height != bounds_.height;
  bounds_ = now;
  if (!resized) return;
  buffer_valid_ = false;
  Resized();
  native_->Invalidate();
}

void TZSurface::Resized() {
  if (kind_ == SurfaceKind::Frame) {
    // A frame that was never painted gets its back buffer at its first
    // paint: thousands of controls that are never shown hold none.
    if (back_buffer_ && !back_buffer_->empty()) ResizeBuffer();
    buffer_valid_ = false;
  }
  // A form's back buffer follows at its next paint.
  SizeChanged();
  if (listeners_ && listeners_->on_resize) listeners_->on_resize();
}

void TZSurface::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) {
    // A disabled surface takes no input: forget a press or hover in progress,
    // so that it starts afresh when enabled again.
    hovered_ = false;
    left_down_ = false;
    if (captured_) {
      native_->SetMouseCapture(false);
      captured_ = false;
    }
  }
  native_->SetEnabled(enabled);
}

void TZSurface::SetBitmap(const TBitmap32& bitmap) {
  bitmap_.Assign(bitmap);
}

void TZSurface::SetOffsetHorz(float value) {
  if (value == offset_horz()) return;
  MutableView().offset_horz = value;
  Changed();
}

void TZSurface::SetOffsetVert(float value) {
  if (value == offset_vert()) return;
  MutableView().offset_vert = value;
  Changed();
}

void TZSurface::SetScale(float value) {
  value = std::max(value, 0.001f);
  if (value == scale()) return;
  MutableView().scale = value;
  Changed();
}

void TZSurface::SetScaleMode(TScaleMode mode) {
  if (mode == scale_mode_) return;
  scale_mode_ = mode;
  Changed();
}

void TZSurface::SetDeviceScale(double scale) {
  if (!(scale > 0) || scale == device_scale()) return;
  MutableView().device_scale = scale;
  if (scale == 1.0) view_->device_bitmap.reset();  // scale 1 draws bitmap() itself
  DeviceScaleChanged();
  Invalidate();
}

TBitmap32& TZSurface::device_bitmap() {
  View& view = MutableView();
  if (!view.device_bitmap) {
    view.device_bitmap = std::make_unique<TBitmap32>();
    view.device_bitmap->set_observer(this);
  }
  return *view.device_bitmap;
}

const TBitmap32& TZSurface::device_bitmap() const {
  static const TBitmap32 kNone;
  return view_ && view_->device_bitmap ? *view_->device_bitmap : kNone;
}

int TZSurface::device_width() const { return DeviceLength(width(), device_scale()); }
int TZSurface::device_height() const { return DeviceLength(height(), device_scale()); }

const TBitmap32& TZSurface::PaintedBitmap() const {
  if (device_scale() != 1.0 && view_->device_bitmap && !view_->device_bitmap->empty()) {
    return *view_->device_bitmap;
  }
  return bitmap_;
}

Rect TZSurface::PaintedRect() const {
  if (device_scale() == 1.0) return BitmapRect();
  // The same modes at device pixels; a picture at its own size is the
  // device picture at its own size.
  const TBitmap32& device = device_bitmap();
  if (scale_mode_ == TScaleMode::smNormal && !device.empty() && width() > 0 && height() > 0)
    return Rect{0, 0, device.width(), device.height()};
  const Size extent = DeviceSize(BitmapExtent(), device_scale());
  return Rect{0, 0, extent.width, extent.height};
}

Size TZSurface::BitmapExtent() const {
  const int w = width(), h = height();
  if (bitmap_.empty() || w == 0 || h == 0) return Size{0, 0};
  const int bw = bitmap_.width(), bh = bitmap_.height();
  switch (scale_mode_) {
    case TScaleMode::smNormal:
      return Size{bw, bh};
    case TScaleMode::smStretch:
      return Size{w, h};
    case TScaleMode::smScale:
      return Size{static_cast<int>(std::lround(bw * static_cast<double>(scale()))),
                  static_cast<int>(std::lround(bh * static_cast<double>(scale())))};
    case TScaleMode::smResize: {
      const double factor = std::min(static_cast<double>(w) / bw, static_cast<double>(h) / bh);
      return Size{static_cast<int>(std::lround(bw * factor)), static_cast<int>(std::lround(bh * factor))};
    }
  }
  return Size{0, 0};
}

Rect TZSurface::BitmapRect() const {
  const Size extent = BitmapExtent();
  return Rect{0, 0, extent.width, extent.height};
}

void TZSurface::Changed() {
  if (update_count_ != 0) return;
  if (kind_ == SurfaceKind::Frame) Invalidate();
  if (listeners_ && listeners_->on_change) listeners_->on_change();
}

void TZSurface::Invalidate() {
  buffer_valid_ = false;
  native_->Invalidate();
}

void TZSurface::Loaded() { buffer_valid_ = false; }

const TBitmap32& TZSurface::back_buffer() const {
  static const TBitmap32 kNone;
  return back_buffer_ ? *back_buffer_ : kNone;
}

void TZSurface::Paint() {
  Settle();
  if (!buffer_valid_) {
    // A picture that fills the surface at its own size is the whole frame
    // (the run-time stages draw no frame over it): the back buffer shares
    // its pixels instead of copying them. A later change to the picture
    // copies them then, so that what a paint shows stays as it was until
    // the next render, as with a rendered buffer.
    if (const TBitmap32* whole = WholeFramePicture()) {
      if (!back_buffer_) back_buffer_ = std::make_unique<TBitmap32>();
      *back_buffer_ = *whole;
      buffer_shares_picture_ = true;
      buffer_valid_ = true;
    } else if (buffer_shares_picture_) {
      // Rendered afresh: into memory of its own, not into a copy of the
      // picture it shared.
      back_buffer_.reset();
      buffer_shares_picture_ = false;
    }
  }
  ResizeBuffer();
  if (!buffer_valid_) RenderBuffer();
  platform::PixelView view = back_buffer_->View(device_width(), device_height());
  view.scale = device_scale();
  native_->Present(view);
}

const TBitmap32* TZSurface::WholeFramePicture() const {
  // At one device pixel a pixel only: elsewhere the native side blends by the
  // outline's alpha, which rendering settles.
  if (device_scale() != 1.0) return nullptr;
  const TBitmap32& picture = PaintedBitmap();
  if (picture.empty() || picture.draw_mode() != DrawMode::Opaque) return nullptr;
  const int w = device_width(), h = device_height();
  if (picture.width() != w || picture.height() != h) return nullptr;
  return PaintedRect() == Rect{0, 0, w, h} ? &picture : nullptr;
}

void TZSurface::ResizeBuffer() {
  if (!back_buffer_) back_buffer_ = std::make_unique<TBitmap32>();
  const int w = device_width(), h = device_height();
  const int old_w = back_buffer_->width(), old_h = back_buffer_->height();
  if (w == old_w && h == old_h) return;
  // Grow with a margin so that dragging a border does not reallocate every
  // step; shrink to the exact size only when the surface is well below it.
  int new_w = old_w, new_h = old_h;
  if (old_w < w) new_w = w + kBufferOversize;
  if (old_h < h) new_h = h + kBufferOversize;
  if (w < old_w - kBufferOversize) new_w = w;
  if (h < old_h - kBufferOversize) new_h = h;
  if (new_w == old_w && new_h == old_h) return;
  back_buffer_->SetSize(new_w, new_h);
  buffer_valid_ = false;
}

void TZSurface::RenderBuffer() {
  // Where the picture lands, worked out afresh at each render (nearly every
  // render follows a change that moves it anyway).
  const Rect bitmap_rect = PaintedRect();
  TBitmap32& buffer = *back_buffer_;
  for (const PaintStage& stage : kStages) {
    if (!stage.run_time) continue;  // this engine never runs in design mode
    switch (stage.kind) {
      case StageKind::Custom:
        break;  // nothing here paints stages of its own
      case StageKind::ClearBuffer:
        buffer.Fill(ColorToPixel(color_));
        break;
      case StageKind::ClearBackground:
        ClearBackground(bitmap_rect);
        break;
      case StageKind::DrawBitmap: {
        const TBitmap32& picture = PaintedBitmap();
        if (!picture.empty() && !bitmap_rect.empty())
          StretchDraw(buffer, bitmap_rect, picture, picture.BoundsRect(), PaintScratch());
        break;
      }
      case StageKind::DrawLayers:
        break;  // surfaces here carry no layers
      case StageKind::ControlFrame:
        DrawFocusFrame(Rect{0, 0, device_width(), device_height()});
        break;
      case StageKind::BitmapFrame:
        DrawFocusFrame(bitmap_rect);
        break;
    }
  }
  buffer_valid_ = true;
}

void TZSurface::ClearBackground(const Rect& bitmap_rect) {
  const Pixel32 c = ColorToPixel(color_);
  const TBitmap32& picture = PaintedBitmap();
  if (picture.empty() || picture.draw_mode() != DrawMode::Opaque) {
    back_buffer_->Fill(c);
    return;
  }
  const Rect& r = bitmap_rect;
  const int w = device_width(), h = device_height();
  if (r.left > 0 || r.right() < w || r.top > 0 || r.bottom() < h) {
    back_buffer_->FillRect(RectLTRB(0, 0, w, r.top), c);
    back_buffer_->FillRect(RectLTRB(0, r.bottom(), w, h), c);
    back_buffer_->FillRect(RectLTRB(0, r.top, r.left, r.bottom()), c);
    back_buffer_->FillRect(RectLTRB(r.right(), r.top, w, r.bottom()), c);
  }
}

void TZSurface::DrawFocusFrame(const Rect& rect) {
  // A dotted outline: every other pixel along the edges inverted.
  auto dot = [this](int x, int y) {
    if ((x + y) % 2 == 0) back_buffer_->SetPixelChecked(x, y, back_buffer_->PixelChecked(x, y) ^ 0x00FFFFFFu);
  };
  if (rect.empty()) return;
  for (int x = rect.left; x < rect.right(); ++x) {
    dot(x, rect.top);
    if (rect.height > 1) dot(x, rect.bottom() - 1);
  }
  for (int y = rect.top + 1; y < rect.bottom() - 1; ++y) {
    dot(rect.left, y);
    if (rect.width > 1) dot(rect.right() - 1, y);
  }
}

void TZSurface::SetHovered(bool hovered) {
  if (hovered == hovered_) return;
  hovered_ = hovered;
  if (hovered) {
    MouseEntered();
  } else {
    MouseLeft();
  }
}

void TZSurface::HandleMouseDown(const platform::MouseEvent& event) {
  if (!enabled_) return;
  // Keep receiving input while a button is held, wherever the pointer goes.
  if (!captured_) {
    native_->SetMouseCapture(true);
    captured_ = true;
  }
  if (event.button == platform::MouseButton::Left) left_down_ = true;
  MousePressed(event);
}

void TZSurface::HandleMouseMove(const platform::MouseEvent& event) {
  if (!enabled_) return;
  // While captured the native side keeps reporting moves outside the surface;
  // the pointer crossing the edge is then a leave or an enter.
  if (captured_) SetHovered(ClientRect().contains(event.position));
  if (listeners_ && listeners_->on_mouse_move) listeners_->on_mouse_move(event);
}

void TZSurface::HandleMouseUp(const platform::MouseEvent& event) {
  if (!enabled_) return;
  bool click = false;
  if (event.button == platform::MouseButton::Left) {
    click = left_down_ && ClientRect().contains(event.position);
    left_down_ = false;
  }
  // The capture ends with the left button, or with any other button that was
  // pressed alone (a right click must not leave the pointer captured).
  if (captured_ && !left_down_) {
    native_->SetMouseCapture(false);
    captured_ = false;
  }
  if (click && on_click) on_click();
  MouseReleased(event);
}

TZSurface::Listeners& TZSurface::listeners() {
  if (!listeners_) listeners_ = std::make_unique<Listeners>();
  return *listeners_;
}

void TZSurface::MousePressed(const platform::MouseEvent& event) {
  if (on_mouse_down) on_mouse_down(event);
}

void TZSurface::MouseReleased(const platform::MouseEvent& event) {
  if (listeners_ && listeners_->on_mouse_up) listeners_->on_mouse_up(event);
}

void TZSurface::MouseEntered() {
  if (listeners_ && listeners_->on_mouse_enter) listeners_->on_mouse_enter();
}

void TZSurface::MouseLeft() {
  if (listeners_ && listeners_->on_mouse_leave) listeners_->on_mouse_leave();
}

void TZSurface::HandleMouseEnter() {
  if (enabled_) SetHovered(true);
}

void TZSurface::HandleMouseLeave() {
  if (enabled_) SetHovered(false);
}

}  // namespace kib
