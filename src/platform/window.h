#pragma once
// Native sides of skinned windows and surfaces. The core composes the picture
// and computes the outline; a native window only shows the pixels it is given,
// takes the shape it is given and reports input (in its own client coordinates).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <string>
#include <vector>

#include "base/callback.h"
#include "base/geometry.h"

namespace kib::platform {

enum class MouseButton { Left, Right, Middle };

struct MouseEvent {
  MouseButton button = MouseButton::Left;
  Point position;  // client coordinates
};

// A view of 32-bit pixels (B, G, R, A bytes) owned by the caller.
struct PixelView {
  const std::uint8_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per row
  // Device pixels per logical pixel: width and height are device pixels and
  // cover width / scale logical ones.
  double scale = 1.0;
};

enum class WindowState : std::uint8_t { Normal, Minimized, Maximized };

// What a surface is to assistive technology and the keyboard. A push button
// takes the keyboard focus with Tab, shows a focus mark and is pressed with
// Enter or Space or through the accessibility press action. A grip (a button
// that moves or resizes its window while the pointer drags it) is named for a
// screen reader but does nothing without the pointer: it is no Tab stop and
// offers no press action.
enum class AccessibleRole : std::uint8_t { None, PushButton, Grip };
enum class ResizeEdge { BottomRight };

// What the native side reports, to the core's handler. Every surface of a
// kind shares its handler's functions: a surface holds no more than a pointer
// to its handler, however many events there are. The defaults ignore the event.
class InputHandler {
 public:
  virtual void OnMouseDown(const MouseEvent&) {}
  virtual void OnMouseUp(const MouseEvent&) {}
  virtual void OnMouseMove(const MouseEvent&) {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseLeave() {}
  // The native side is about to show the surface (after Invalidate, an
  // exposure, a size change): the core brings its back buffer up to date and
  // calls Present before returning.
  virtual void OnPaint() {}
  // The user pressed the surface without the mouse: Enter or Space while it
  // has the focus, or assistive technology's press action.
  virtual void OnActivate() {}
  // The surface's device scale changed (its window went to another screen):
  // the core recomposes at the new one.
  virtual void OnDeviceScaleChanged() {}

 protected:
  InputHandler() = default;
  InputHandler(const InputHandler&) = default;
  InputHandler& operator=(const InputHandler&) = default;
  ~InputHandler() = default;
};

// A handler made of one function per event, for an owner that listens to a
// few events of one surface (and for tests).
struct InputEvents final : InputHandler {
  std::function<void(const MouseEvent&)> on_mouse_down;
  std::function<void(const MouseEvent&)> on_mouse_up;
  std::function<void(const MouseEvent&)> on_mouse_move;
  std::function<void()> on_mouse_enter;
  std::function<void()> on_mouse_leave;
  std::function<void()> on_paint;
  std::function<void()> on_activate;
  std::function<void()> on_device_scale_changed;

  void OnMouseDown(const MouseEvent& e) override {
    if (on_mouse_down) on_mouse_down(e);
  }
  void OnMouseUp(const MouseEvent& e) override {
    if (on_mouse_up) on_mouse_up(e);
  }
  void OnMouseMove(const MouseEvent& e) override {
    if (on_mouse_move) on_mouse_move(e);
  }
  void OnMouseEnter() override {
    if (on_mouse_enter) on_mouse_enter();
  }
  void OnMouseLeave() override {
    if (on_mouse_leave) on_mouse_leave();
  }
  void OnPaint() override {
    if (on_paint) on_paint();
  }
  void OnActivate() override {
    if (on_activate) on_activate();
  }
  void OnDeviceScaleChanged() override {
    if (on_device_scale_changed) on_device_scale_changed();
  }
};

// Where a native control sends its input: the handler the core set, or none.
class InputSource {
 public:
  // The handler must stay alive until it is replaced (or the control goes).
  void set_input_handler(InputHandler* handler) { input_handler_ = handler; }
  InputHandler* input_handler() const { return input_handler_; }
  // The handler, or one that ignores everything.
  InputHandler& input() const {
    struct Ignore final : InputHandler {};
    static Ignore none;
    return input_handler_ != nullptr ? *input_handler_ : none;
  }

 private:
  InputHandler* input_handler_ = nullptr;
};

class NativeSurface : public InputSource {
 public:
  virtual ~NativeSurface() = default;
  virtual void SetBounds(const Rect& bounds) = 0;  // in the parent's client coordinates
  virtual Rect bounds() const = 0;
  virtual void SetVisible(bool visible) = 0;
  virtual bool visible() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  // Shows these pixels from now on. The view stays valid until the next
  // Present or until the surface is destroyed, so the native side may keep it
  // instead of copying; it is the top-left client-sized part of the core's
  // back buffer (the stride may be wider than width * 4).
  virtual void Present(const PixelView& pixels) = 0;
  // Asks for a repaint soon: the native side coalesces requests and raises
  // events.on_paint from its own paint handling.
  virtual void Invalidate() = 0;
  // The window consists of exactly these rectangles (client coordinates,
  // sorted by row, then by x; each one row high or more). An empty list
  // leaves no part of the window: it is invisible and takes no input.
  virtual void SetShape(std::span<const Rect> rects) = 0;
  // Device pixels per logical pixel of the screen the surface is on.
  virtual double device_scale() const { return 1.0; }
  // The outline at device pixels: the rectangles are as for SetShape, in
  // device pixels of the client area, with `scale` device pixels a logical
  // pixel. A native side that can only take logical outlines keeps every
  // logical pixel that any of the rectangles touches (DeviceShapeToLogical).
  virtual void SetDeviceShape(std::span<const Rect> rects, double scale);
  virtual void SetMouseCapture(bool capture) = 0;
  virtual void BringToFront() = 0;
  // The hint shown while the pointer rests on the surface; empty: none.
  // A native side without hints may ignore it.
  virtual void SetToolTip(const std::string& text) { static_cast<void>(text); }
  // The role and the name a screen reader announces.
  virtual void SetAccessible(AccessibleRole role, const std::string& name) {
    static_cast<void>(role);
    static_cast<void>(name);
  }
};

// The logical pixels that device-pixel rectangles touch, as SetShape takes
// them: one row high, sorted by row, then by x, no two overlapping.
inline std::vector<Rect> DeviceShapeToLogical(std::span<const Rect> rects, double scale) {
  constexpr double kSlack = 1e-9;  // a device edge on a logical edge touches nothing beyond it
  std::map<int, std::vector<std::pair<int, int>>> rows;
  for (const Rect& r : rects) {
    if (r.empty()) continue;
    const int left = static_cast<int>(std::floor(r.left / scale + kSlack));
    const int right = static_cast<int>(std::ceil(r.right() / scale - kSlack));
    const int top = static_cast<int>(std::floor(r.top / scale + kSlack));
    const int bottom = static_cast<int>(std::ceil(r.bottom() / scale - kSlack));
    for (int y = top; y < bottom; ++y) rows[y].emplace_back(left, right);
  }
  std::vector<Rect> out;
  for (auto& [y, runs] : rows) {
    std::sort(runs.begin(), runs.end());
    int left = runs.front().first, right = runs.front().second;
    for (const auto& [l, r] : runs) {
      if (l > right) {
        out.push_back(Rect{left, y, right - left, 1});
        left = l;
      }
      right = std::max(right, r);
    }
    out.push_back(Rect{left, y, right - left, 1});
  }
  return out;
}

inline void NativeSurface::SetDeviceShape(std::span<const Rect> rects, double scale) {
  SetShape(DeviceShapeToLogical(rects, scale));
}

class NativeWindow : public NativeSurface {
 public:
  virtual void SetTitle(const std::string& title) = 0;
  virtual void SetStayOnTop(bool on) = 0;
  virtual void SetMinimumSize(Size size) = 0;
  virtual void SetWindowState(WindowState state) = 0;
  virtual WindowState window_state() const = 0;
  // Hands the move or resize to the window manager (or follows the pointer).
  virtual void StartSystemMove() = 0;
  virtual void StartSystemResize(ResizeEdge edge) = 0;
  virtual void Close() = 0;

  // The window's size changed (every skinned window follows it).
  Callback<void()> on_resized;

  // Moves, showing, the wish to close and the address keys: kept apart and
  // made when first asked for, as only the main window and panels listen to
  // them, not the many surfaces.
  struct WindowEvents {
    std::function<void()> on_moved;
    std::function<void()> on_shown;
    // Asked when the user closes the window; the core decides.
    std::function<void()> on_close_requested;
    // The keys that take the user to an address box (Ctrl+L) were pressed
    // somewhere in the window.
    std::function<void()> on_address_key;
  };
  WindowEvents& window_events() {
    if (!window_events_) window_events_ = std::make_unique<WindowEvents>();
    return *window_events_;
  }
  // None until window_events() was called.
  const WindowEvents* window_events_if_set() const { return window_events_.get(); }

 private:
  std::unique_ptr<WindowEvents> window_events_;
};

}  // namespace kib::platform
