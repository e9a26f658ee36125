#pragma once
// TZSurface: a window whose whole client area is painted from one 32-bit
// picture (`bitmap()`) through an off-screen back buffer. Two kinds share all
// of it: a top-level form (TZForm) and a child frame (TZFrame); they differ in
// when a changed picture reaches the screen and when the back buffer follows
// a size change.
//
// Usage: construct with the native surface it drives (it owns it), fill
// `bitmap()`, pick `SetScaleMode`, and set bounds with `SetBounds`. The
// native side asks for pixels through its on_paint event (wired here to
// Paint), and reports input, which comes out of on_mouse_down, on_click and
// the listeners()'s on_mouse_*
// members below. Coordinates are client pixels. Subclasses (TKibSurface)
// hook size changes through `SizeChanged`.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/callback.h"
#include "base/geometry.h"
#include "graphics/bitmap32.h"
#include "graphics/color.h"
#include "graphics/stretch.h"
#include "platform/window.h"

namespace kib {

enum class SurfaceKind : std::uint8_t { Form, Frame };

// How the picture maps onto the client area; it is always anchored at (0, 0).
enum class TScaleMode : std::uint8_t {
  smNormal = 0,   // the bitmap's own size
  smStretch = 1,  // the surface's size
  smScale = 2,    // the bitmap's size times Scale, rounded
  smResize = 3,   // the largest size of the bitmap's proportions that fits
};

enum class StageKind : std::uint32_t {
  Custom = 1,
  ClearBuffer = 2,
  ClearBackground = 3,
  DrawBitmap = 4,
  DrawLayers = 5,
  ControlFrame = 6,
  BitmapFrame = 7,
};

struct PaintStage {
  bool design_time = true;
  bool run_time = true;
  StageKind kind = StageKind::Custom;
  std::uint32_t parameter = 0;
};

class TZSurface : private platform::InputHandler, private BitmapObserver {
 public:
  // How much the back buffer grows beyond the client size.
  static constexpr int kBufferOversize = 40;

  TZSurface(SurfaceKind kind, std::unique_ptr<platform::NativeSurface> native);
  virtual ~TZSurface();
  TZSurface(const TZSurface&) = delete;
  TZSurface& operator=(const TZSurface&) = delete;

  SurfaceKind kind() const { return kind_; }
  platform::NativeSurface& native() { return *native_; }
  const platform::NativeSurface& native() const { return *native_; }

  // Geometry. SetBounds moves and sizes the native surface and runs the size
  // handling when the size changed. HandleNativeResize takes a size change
  // that the window system made (a user dragging a border).
  const Rect& bounds() const { return bounds_; }
  int width() const { return bounds_.width > 0 ? bounds_.width : 0; }
  int height() const { return bounds_.height > 0 ? bounds_.height : 0; }
  Rect ClientRect() const { return Rect{0, 0, width(), height()}; }
  virtual void SetBounds(const Rect& bounds);
  void HandleNativeResize();

  bool enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  // The picture. Assigning copies `bitmap` into the surface's own.
  TBitmap32& bitmap() { return bitmap_; }
  const TBitmap32& bitmap() const { return bitmap_; }
  void SetBitmap(const TBitmap32& bitmap);

  TColor color() const { return color_; }
  void set_color(TColor color) { color_ = color; }

  float offset_horz() const { return view_ ? view_->offset_horz : 0.0f; }
  float offset_vert() const { return view_ ? view_->offset_vert : 0.0f; }
  void SetOffsetHorz(float value);
  void SetOffsetVert(float value);
  float scale() const { return view_ ? view_->scale : 1.0f; }
  void SetScale(float value);  // at least 0.001
  TScaleMode scale_mode() const { return scale_mode_; }
  void SetScaleMode(TScaleMode mode);

  // Device pixels per logical pixel, as the native side reports it.
  double device_scale() const { return view_ ? view_->device_scale : 1.0; }
  // Takes a new scale (the window went to another screen) and repaints.
  void SetDeviceScale(double scale);
  // The picture at device pixels, shown instead of bitmap() when the scale
  // is not 1; when it is empty then, bitmap() is shown scaled.
  // Made on first use, so that a surface at scale 1 holds none.
  TBitmap32& device_bitmap();
  const TBitmap32& device_bitmap() const;
  // The client area in device pixels.
  int device_width() const;
  int device_height() const;

  // Where the picture lands in the client area.
  Size BitmapExtent() const;
  Rect BitmapRect() const;

  void BeginUpdate() { ++update_count_; }
  void EndUpdate() {
    if (update_count_ > 0) --update_count_;
  }
  // A frame repaints at once; a form shows the change at its next invalidation.
  void Changed();
  // Marks the back buffer and the bitmap rectangle stale and asks the native
  // side for a repaint.
  void Invalidate();
  // What the native side's paint does: bring the back buffer to the client
  // size, render it when stale, present it. A picture that fills the surface
  // at its own size is not copied: the back buffer shares its pixels.
  void Paint();
  // After the surface's stored settings were applied.
  void Loaded();
  // Brings the picture up to date with changes put off until now; painting
  // does it first.
  virtual void Settle() {}

  // Empty until the first paint: thousands of controls that are never shown hold none.
  const TBitmap32& back_buffer() const;
  bool buffer_valid() const { return buffer_valid_; }
  bool captured() const { return captured_; }
  bool hovered() const { return hovered_; }
  bool left_button_down() const { return left_down_; }

  // Input, as the native side reports it (this surface is its native side's
  // input handler).
  void HandleMouseDown(const platform::MouseEvent& event);
  void HandleMouseMove(const platform::MouseEvent& event);
  void HandleMouseUp(const platform::MouseEvent& event);
  void HandleMouseEnter();
  void HandleMouseLeave();

  // What owners of a surface listen to most: a press and a click.
  Callback<void(const platform::MouseEvent&)> on_mouse_down;
  // A left press and release both inside the surface; raised before on_mouse_up.
  Callback<void()> on_click;
  // The rest is kept apart and made when first asked for: most surfaces (the
  // buttons of a project) have no listener for it.
  struct Listeners {
    Callback<void()> on_change;
    Callback<void()> on_resize;
    Callback<void(const platform::MouseEvent&)> on_mouse_move;
    Callback<void(const platform::MouseEvent&)> on_mouse_up;
    Callback<void()> on_mouse_enter;
    Callback<void()> on_mouse_leave;
  };
  Listeners& listeners();

 protected:
  // Runs after the size changed: a frame has by then resized its back buffer.
  virtual void SizeChanged() {}
  // Runs after the device scale changed.
  virtual void DeviceScaleChanged() {}
  // The input the surface passes on, after its own handling; the defaults
  // raise on_mouse_down and the listeners. A kind of surface with a reaction
  // of its own (an image button's looks) adds it here.
  virtual void MousePressed(const platform::MouseEvent& event);
  virtual void MouseReleased(const platform::MouseEvent& event);
  virtual void MouseEntered();
  virtual void MouseLeft();
  virtual void RenderBuffer();

 private:
  void OnMouseDown(const platform::MouseEvent& event) override { HandleMouseDown(event); }
  void OnMouseUp(const platform::MouseEvent& event) override { HandleMouseUp(event); }
  void OnMouseMove(const platform::MouseEvent& event) override { HandleMouseMove(event); }
  void OnMouseEnter() override { HandleMouseEnter(); }
  void OnMouseLeave() override { HandleMouseLeave(); }
  void OnPaint() override { Paint(); }
  // A press from the keyboard or assistive technology is a click: it has no
  // pointer position and no pressed look to show.
  void OnActivate() override {
    if (enabled_ && on_click) on_click();
  }
  void OnDeviceScaleChanged() override { SetDeviceScale(native_->device_scale()); }
  // From the picture and the device picture.
  void BitmapChanged(TBitmap32& bitmap) override;
  void BitmapResized(TBitmap32& bitmap) override;

  void Resized();
  void ResizeBuffer();
  void ClearBackground(const Rect& bitmap_rect);
  // What painting draws, and where, in back buffer pixels.
  const TBitmap32& PaintedBitmap() const;
  Rect PaintedRect() const;
  // The painted picture when it alone makes the frame (it fills the surface
  // at its own size and draws opaque), else nothing.
  const TBitmap32* WholeFramePicture() const;
  void DrawFocusFrame(const Rect& rect);
  void SetHovered(bool hovered);

  SurfaceKind kind_;
  bool enabled_ = true;
  bool buffer_valid_ = false;
  // The back buffer is a copy of the picture that shares its pixels.
  bool buffer_shares_picture_ = false;
  bool captured_ = false;
  bool hovered_ = false;
  bool left_down_ = false;
  TScaleMode scale_mode_ = TScaleMode::smNormal;
  std::unique_ptr<platform::NativeSurface> native_;
  Rect bounds_;
  // Made at the first paint.
  std::unique_ptr<TBitmap32> back_buffer_;
  TBitmap32 bitmap_;
  // What few surfaces change: the picture's offsets and scale, and the
  // device scale and picture of a screen not at scale 1. Made at the first
  // change; without it the defaults hold.
  struct View {
    float offset_horz = 0;
    float offset_vert = 0;
    float scale = 1.0f;
    double device_scale = 1.0;
    std::unique_ptr<TBitmap32> device_bitmap;
  };
  View& MutableView();
  std::unique_ptr<View> view_;
  int update_count_ = 0;
  TColor color_ = 0x8000000F;  // the button face colour, as windows start out
  std::unique_ptr<Listeners> listeners_;
};

}  // namespace kib
