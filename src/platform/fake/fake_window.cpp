/*
 * Implements the recording side shared by fake windows and child surfaces: each setter stores the
 * new state and logs "<id> <call>" to the platform's log. Present copies the pixels so tests can
 * read them back. Invalidate only marks a paint as pending until a test calls SimulatePaint. The
 * window adds title, state and system move or resize recording. Both destructors take their object
 * off the platform's lists.
 */
#include "platform/fake/fake_window.h"

#include <algorithm>
#include <cstring>

#include "platform/fake/fake_platform.h"

namespace kib::platform {

// Formats as "left,top widthxheight", for example {0,0,640,480} gives "0,0 640x480".
std::string ToString(const Rect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
         std::to_string(rect.width) + "x" + std::to_string(rect.height);
}

template <typename Interface>
FakeSurfaceBase<Interface>::FakeSurfaceBase(FakePlatform& platform, std::string id,
                                            NativeWindow* parent)
    : platform_(platform), id_(std::move(id)), parent_(parent) {}

template <typename Interface>
void FakeSurfaceBase<Interface>::Record(const std::string& call) const {
  platform_.Record(id_ + " " + call);
}

template <typename Interface>
void FakeSurfaceBase<Interface>::SetBounds(const Rect& bounds) {
  bounds_ = bounds;
  Record("SetBounds " + ToString(bounds));
}

template <typename Interface>
void FakeSurfaceBase<Interface>::SetVisible(bool visible) {
  visible_ = visible;
  Record(visible ? "Show" : "Hide");
}

template <typename Interface>
void FakeSurfaceBase<Interface>::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Record(enabled ? "Enable" : "Disable");
}

template <typename Interface>
void FakeSurfaceBase<Interface>::Present(const PixelView& pixels) {
  ++present_count_;
  // Negative sizes clamp to 0, leaving an empty buffer; the copy is packed at width * 4 bytes per
  // row whatever the caller's stride.
  presented_width_ = std::max(pixels.width, 0);
  presented_height_ = std::max(pixels.height, 0);
  presented_.assign(static_cast<std::size_t>(presented_width_) * presented_height_ * 4, 0);
  // Null bits leave an all-zero picture of the given size; rows are copied one by one because the
  // source stride may be wider than a row.
  if (pixels.bits) {
    for (int y = 0; y < presented_height_; ++y) {
      std::memcpy(presented_.data() + static_cast<std::size_t>(y) * presented_width_ * 4,
                  pixels.bits + static_cast<std::ptrdiff_t>(y) * pixels.stride,
                  static_cast<std::size_t>(presented_width_) * 4);
    }
  }
  Record("Present " + std::to_string(presented_width_) + "x" + std::to_string(presented_height_));
}

template <typename Interface>
std::uint32_t FakeSurfaceBase<Interface>::PresentedPixel(int x, int y) const {
  // Anything outside the last presented picture reads as 0.
  if (x < 0 || y < 0 || x >= presented_width_ || y >= presented_height_) return 0;
  const std::uint8_t* p = presented_.data() + (static_cast<std::size_t>(y) * presented_width_ + x) * 4;
  // Bytes are B, G, R, A, so the result is 0xAARRGGBB: bytes 10, 20, 30, 255 give 0xFF1E140A.
  return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

template <typename Interface>
void FakeSurfaceBase<Interface>::Invalidate() {
  // Logs nothing; repeated calls collapse into one pending paint while the count keeps every call.
  ++invalidate_count_;
  paint_pending_ = true;
}

template <typename Interface>
bool FakeSurfaceBase<Interface>::SimulatePaint(bool always) {
  // Without a pending paint and without `always`, nothing is raised and false is returned; the
  // flag is cleared before the handler runs, so an Invalidate from inside it leaves a new paint
  // pending.
  if (!paint_pending_ && !always) return false;
  paint_pending_ = false;
  if (this->events.on_paint) this->events.on_paint();
  return true;
}

template <typename Interface>
void FakeSurfaceBase<Interface>::SetShape(const std::vector<Rect>& rects) {
  shape_ = rects;
  // Only the number of rectangles is logged, as in "SetShape 3".
  Record("SetShape " + std::to_string(rects.size()));
}

template <typename Interface>
void FakeSurfaceBase<Interface>::SetMouseCapture(bool capture) {
  capture_ = capture;
  Record(capture ? "Capture" : "Release");
}

template <typename Interface>
void FakeSurfaceBase<Interface>::BringToFront() {
  // Each call takes a higher number from the platform's shared counter, so the surface raised last
  // anywhere has the highest stack order.
  stack_order_ = platform_.NextStackOrder();
  Record("BringToFront");
}

// The member templates are defined in this file, so both uses are instantiated here.
template class FakeSurfaceBase<NativeSurface>;
template class FakeSurfaceBase<NativeWindow>;

FakeSurface::FakeSurface(FakePlatform& platform, std::string id, NativeWindow& parent)
    : FakeSurfaceBase(platform, std::move(id), &parent) {}

// Keeps surfaces() to live objects only; the platform must outlive every fake it made.
FakeSurface::~FakeSurface() { platform_.Forget(this); }

FakeWindow::FakeWindow(FakePlatform& platform, std::string id)
    : FakeSurfaceBase(platform, std::move(id), nullptr) {}

FakeWindow::~FakeWindow() { platform_.Forget(this); }

void FakeWindow::SetTitle(const std::string& title) {
  title_ = title;
  Record("SetTitle " + title);
}

void FakeWindow::SetStayOnTop(bool on) {
  stay_on_top_ = on;
  Record(on ? "StayOnTop" : "NotOnTop");
}

void FakeWindow::SetMinimumSize(Size size) {
  minimum_size_ = size;
  Record("SetMinimumSize " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

void FakeWindow::SetWindowState(WindowState state) {
  window_state_ = state;
  // Any state but Maximized or Minimized logs as "Restore".
  Record(state == WindowState::Maximized   ? "Maximize"
         : state == WindowState::Minimized ? "Minimize"
                                           : "Restore");
}

void FakeWindow::StartSystemMove() {
  ++system_moves_;
  Record("StartSystemMove");
}

// The edge is not recorded, only the count and the log entry.
void FakeWindow::StartSystemResize(ResizeEdge /*edge*/) {
  ++system_resizes_;
  Record("StartSystemResize");
}

void FakeWindow::Close() {
  // Only marks and logs: the window stays alive and listed.
  closed_ = true;
  Record("Close");
}

}  // namespace kib::platform
