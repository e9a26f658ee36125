/*
 * Sets a top-level window's outline through the X11 shape extension, in device pixels. The
 * toolkit's X11 connection is looked up on each call; without one (another window system, or no
 * application object) nothing is shaped and false comes back. Each rectangle is clamped into the
 * 16-bit fields the protocol carries before it is sent, and the request is flushed at once so the
 * outline takes effect without waiting for other traffic.
 */
#include "qt/qt_native_shape.h"

#include <QGuiApplication>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <limits>

namespace kib::qt {

namespace {

xcb_connection_t* Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// Clamped, not wrapped: a left of 40000 becomes 32767 instead of turning negative.
std::int16_t Coordinate(int v) {
  return static_cast<std::int16_t>(
      std::clamp(v, int{std::numeric_limits<std::int16_t>::min()}, int{std::numeric_limits<std::int16_t>::max()}));
}

std::uint16_t Extent(int v) {
  return static_cast<std::uint16_t>(std::clamp(v, 0, int{std::numeric_limits<std::uint16_t>::max()}));
}

}  // namespace

bool DeviceShapesSupported() { return Connection() != nullptr; }

bool SetNativeDeviceShape(QWidget& window, const std::vector<Rect>& device_rects) {
  xcb_connection_t* connection = Connection();
  if (connection == nullptr || !window.isWindow() || !window.testAttribute(Qt::WA_WState_Created)) return false;
  std::vector<xcb_rectangle_t> rects;
  rects.reserve(device_rects.size());
  for (const Rect& r : device_rects)
    rects.push_back(xcb_rectangle_t{Coordinate(r.left), Coordinate(r.top), Extent(r.width), Extent(r.height)});
  const auto id = static_cast<xcb_window_t>(window.winId());
  // The rectangles come one row high, row by row and left to right, which is
  // what YX-banded ordering asks; unsorted is accepted whatever they are.
  xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id, 0,
                       0, static_cast<std::uint32_t>(rects.size()), rects.data());
  xcb_flush(connection);
  return true;
}

}  // namespace kib::qt
