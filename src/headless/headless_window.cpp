/*
 * Gives headless surfaces and windows their state. Each setter stores its value and, only while
 * the platform records calls, logs the call prefixed with the surface's id through Record. Shared
 * behaviour lives in the HeadlessSurfaceBase template, defined here and instantiated for
 * NativeSurface and NativeWindow. HeadlessSurface and HeadlessWindow add constructors, destructors
 * that call the platform's Forget, and the window-only calls. Presented pictures are copied into a
 * lazily made block, and repaint requests wait as a pending flag until a test calls SimulatePaint.
 */
#include "headless/headless_window.h"

#include <algorithm>
#include <cstring>

#include "headless/headless_platform.h"

namespace kib::platform {

// Left 10, top 20, width 300 and height 40 become "10,20 300x40".
std::string ToString(const Rect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
         std::to_string(rect.width) + "x" + std::to_string(rect.height);
}

template <typename Interface>
HeadlessSurfaceBase<Interface>::HeadlessSurfaceBase(HeadlessPlatform& platform, HeadlessId id,
                                            NativeWindow* parent)
    : platform_(platform), parent_(parent), id_(id) {}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::Record(const std::string& call) const {
  platform_.Record(id_ + " " + call);
}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  // recording_calls is checked before the text is built, so no string work is done while no log is
  // kept.
  if (platform_.recording_calls()) Record("SetBounds " + ToString(bounds));
}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::SetVisible(bool visible) {
  visible_ = visible;
  if (platform_.recording_calls()) Record(visible ? "Show" : "Hide");
}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (platform_.recording_calls()) Record(enabled ? "Enable" : "Disable");
}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::Present(const PixelView& pixels) {
  // Made at the first Present and kept from then on.
  if (!presented_) presented_ = std::make_unique<Presented>();
  Presented& shown = *presented_;
  ++shown.count;
  // Negative sizes clamp to 0, giving an empty buffer and no rows to copy.
  shown.width = std::max(pixels.width, 0);
  shown.height = std::max(pixels.height, 0);
  // Zero-filled first, so a picture without bits stays all zero bytes.
  shown.pixels.assign(static_cast<std::size_t>(shown.width) * shown.height * 4, 0);
  if (pixels.bits) {
    for (int y = 0; y < shown.height; ++y) {
      // Copied row by row because source rows lie stride bytes apart while the copy is packed:
      // width 3 with stride 16 copies 12 bytes of each 16-byte row.
      std::memcpy(shown.pixels.data() + static_cast<std::size_t>(y) * shown.width * 4,
                  pixels.bits + static_cast<std::ptrdiff_t>(y) * pixels.stride,
                  static_cast<std::size_t>(shown.width) * 4);
    }
  }
  if (platform_.recording_calls()) {
    Record("Present " + std::to_string(shown.width) + "x" + std::to_string(shown.height));
  }
}

template <typename Interface>
const std::vector<std::uint8_t>& HeadlessSurfaceBase<Interface>::presented() const {
  static const std::vector<std::uint8_t> kNone;
  return presented_ ? presented_->pixels : kNone;
}

template <typename Interface>
std::uint32_t HeadlessSurfaceBase<Interface>::PresentedPixel(int x, int y) const {
  // The sizes read 0 when nothing was presented, so this check also rejects every point before the
  // first Present and presented_ is set below.
  if (x < 0 || y < 0 || x >= presented_width() || y >= presented_height()) return 0;
  const std::uint8_t* p = presented_->pixels.data() + (static_cast<std::size_t>(y) * presented_->width + x) * 4;
  // Bytes are stored B, G, R, A: bytes 0x10, 0x20, 0x30, 0xFF give 0xFF302010.
  return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::Invalidate() {
  // Every call is counted, but repeated calls leave a single pending paint.
  ++invalidate_count_;
  paint_pending_ = true;
}

template <typename Interface>
bool HeadlessSurfaceBase<Interface>::SimulatePaint(bool always) {
  if (!paint_pending_ && !always) return false;
  // Cleared before OnPaint, so an Invalidate from inside the paint handler leaves a new paint
  // pending; this-> is needed because input() comes from the dependent base.
  paint_pending_ = false;
  this->input().OnPaint();
  return true;
}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::SetShape(std::span<const Rect> rects) {
  // Only the rectangle count is kept.
  shape_size_ = static_cast<std::uint32_t>(rects.size());
  if (platform_.recording_calls()) Record("SetShape " + std::to_string(rects.size()));
}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::SetMouseCapture(bool capture) {
  capture_ = capture;
  if (platform_.recording_calls()) Record(capture ? "Capture" : "Release");
}

template <typename Interface>
void HeadlessSurfaceBase<Interface>::BringToFront() {
  stack_order_ = platform_.NextStackOrder();
  if (platform_.recording_calls()) Record("BringToFront");
}

// The member definitions live here, so both uses are instantiated explicitly; without this, other
// files using the template would fail to link.
template class HeadlessSurfaceBase<NativeSurface>;
template class HeadlessSurfaceBase<NativeWindow>;

HeadlessSurface::HeadlessSurface(HeadlessPlatform& platform, HeadlessId id, NativeWindow& parent)
    : HeadlessSurfaceBase(platform, id, &parent) {}

HeadlessSurface::~HeadlessSurface() { platform_.Forget(this); }

// A window has no parent, so its parent() returns null.
HeadlessWindow::HeadlessWindow(HeadlessPlatform& platform, HeadlessId id)
    : HeadlessSurfaceBase(platform, id, nullptr) {}

HeadlessWindow::~HeadlessWindow() { platform_.Forget(this); }

void HeadlessWindow::SetTitle(const std::string& title) {
  title_ = title;
  if (platform_.recording_calls()) Record("SetTitle " + title);
}

void HeadlessWindow::SetStayOnTop(bool on) {
  stay_on_top_ = on;
  if (platform_.recording_calls()) Record(on ? "StayOnTop" : "NotOnTop");
}

void HeadlessWindow::SetMinimumSize(Size size) {
  minimum_size_ = size;
  if (platform_.recording_calls()) Record("SetMinimumSize " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

void HeadlessWindow::SetWindowState(WindowState state) {
  window_state_ = state;
  // Any state other than Maximized or Minimized is logged as Restore.
  if (platform_.recording_calls()) Record(state == WindowState::Maximized   ? "Maximize"
         : state == WindowState::Minimized ? "Minimize"
                                           : "Restore");
}

void HeadlessWindow::StartSystemMove() {
  ++system_moves_;
  if (platform_.recording_calls()) Record("StartSystemMove");
}

// The edge is ignored; only the count and the log change.
void HeadlessWindow::StartSystemResize(ResizeEdge /*edge*/) {
  ++system_resizes_;
  if (platform_.recording_calls()) Record("StartSystemResize");
}

void HeadlessWindow::Close() {
  // Only marks the window closed; it is not destroyed here.
  closed_ = true;
  if (platform_.recording_calls()) Record("Close");
}

}  // namespace kib::platform
