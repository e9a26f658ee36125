#pragma once
// Headless native surfaces and windows: they keep what they are told and report
// each call to the platform's call log when it keeps one.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/compact_text.h"
#include "base/shared_text.h"
#include "headless/headless_id.h"
#include "platform/window.h"

namespace kib::platform {

class HeadlessPlatform;

// The state every headless surface keeps, shared by HeadlessSurface and HeadlessWindow.
template <typename Interface>
class HeadlessSurfaceBase : public Interface {
 public:
  HeadlessSurfaceBase(HeadlessPlatform& platform, HeadlessId id, NativeWindow* parent);

  void SetBounds(const Rect& bounds) override;
  Rect bounds() const override { return bounds_; }
  void SetVisible(bool visible) override;
  bool visible() const override { return visible_; }
  void SetEnabled(bool enabled) override;
  // Copies the pixels, so tests can look at the last picture shown.
  void Present(const PixelView& pixels) override;
  // Repaints are coalesced as on a real desktop: the request stays pending
  // until the test calls SimulatePaint, which raises the handler's OnPaint.
  void Invalidate() override;
  void SetShape(std::span<const Rect> rects) override;
  void SetMouseCapture(bool capture) override;
  void BringToFront() override;
  void SetToolTip(const std::string& text) override { tool_tip_ = text; }
  const std::string& tool_tip() const { return tool_tip_; }
  void SetAccessible(AccessibleRole role, const std::string& name) override {
    accessible_role_ = role;
    accessible_name_ = name;
  }
  AccessibleRole accessible_role() const { return accessible_role_; }
  std::string_view accessible_name() const { return accessible_name_; }

  // Raises the handler's OnPaint when a repaint was asked for (or `always`); true when it did.
  bool SimulatePaint(bool always = false);
  bool paint_pending() const { return paint_pending_; }
  int invalidate_count() const { return invalidate_count_; }

  std::string id() const { return id_; }
  NativeWindow* parent() const { return parent_; }
  bool enabled() const { return enabled_; }
  bool mouse_capture() const { return capture_; }
  // How many rectangles the last outline had (the rectangles themselves are
  // the core's: its skinned surface keeps the region it gave).
  std::size_t shape_size() const { return shape_size_; }
  int present_count() const { return presented_ ? presented_->count : 0; }
  int presented_width() const { return presented_ ? presented_->width : 0; }
  int presented_height() const { return presented_ ? presented_->height : 0; }
  // Rows top to bottom, 4 bytes (B, G, R, A) a pixel, no padding.
  const std::vector<std::uint8_t>& presented() const;
  // The pixel at (x, y) of the last picture as 0xAARRGGBB; 0 outside it.
  std::uint32_t PresentedPixel(int x, int y) const;
  // Raised by each BringToFront from a platform-wide counter: the higher, the nearer the front.
  std::uint32_t stack_order() const { return stack_order_; }

 protected:
  HeadlessPlatform& platform_;
  void Record(const std::string& call) const;

 private:
  // Hints repeat from button to button.
  SharedText tool_tip_;
  // The element's name, as a screen reader would announce it.
  CompactText accessible_name_;
  NativeWindow* parent_;
  Rect bounds_;
  // The last picture shown: made at the first, so that the surfaces of a
  // project loaded and never painted hold none of it.
  struct Presented {
    int count = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
  };
  std::unique_ptr<Presented> presented_;
  // (Numbers and flags side by side, last, where a window's own flags follow
  // without padding.)
  HeadlessId id_;
  std::uint32_t shape_size_ = 0;
  int invalidate_count_ = 0;
  std::uint32_t stack_order_ = 0;
  AccessibleRole accessible_role_ = AccessibleRole::None;
  bool paint_pending_ = false;
  bool visible_ = false;
  bool enabled_ = true;
  bool capture_ = false;
};

class HeadlessSurface : public HeadlessSurfaceBase<NativeSurface> {
 public:
  HeadlessSurface(HeadlessPlatform& platform, HeadlessId id, NativeWindow& parent);
  ~HeadlessSurface() override;
};

class HeadlessWindow : public HeadlessSurfaceBase<NativeWindow> {
 public:
  HeadlessWindow(HeadlessPlatform& platform, HeadlessId id);
  ~HeadlessWindow() override;

  void SetTitle(const std::string& title) override;
  void SetStayOnTop(bool on) override;
  void SetMinimumSize(Size size) override;
  void SetWindowState(WindowState state) override;
  WindowState window_state() const override { return window_state_; }
  void StartSystemMove() override;
  void StartSystemResize(ResizeEdge edge) override;
  void Close() override;

  const std::string& title() const { return title_; }
  bool stay_on_top() const { return stay_on_top_; }
  Size minimum_size() const { return minimum_size_; }
  int system_moves() const { return system_moves_; }
  int system_resizes() const { return system_resizes_; }
  bool closed() const { return closed_; }

 private:
  bool stay_on_top_ = false;
  bool closed_ = false;
  WindowState window_state_ = WindowState::Normal;
  Size minimum_size_;
  int system_moves_ = 0;
  int system_resizes_ = 0;
  SharedText title_;
};

std::string ToString(const Rect& rect);

}  // namespace kib::platform
