#pragma once
// A top-level window's outline at device pixels. QWidget::setMask takes a
// region in logical pixels and the toolkit scales it to the screen, so at 1.5
// device pixels a logical pixel an outline can be no finer than a logical
// pixel (and rounds unevenly). On X11 the shape extension takes the outline
// in the window's own (device) pixels: this sets it there.

#include <QWidget>
#include <vector>

#include "base/geometry.h"

namespace kib::qt {

// True when the window system takes outlines at device pixels here (X11).
bool DeviceShapesSupported();

// Gives the native window of the top-level `window` exactly these
// rectangles (device pixels of its client area) as its outline, which is
// also where it takes input. The widget must have its native window
// (testAttribute(Qt::WA_WState_Created)). False when not supported.
bool SetNativeDeviceShape(QWidget& window, const std::vector<Rect>& device_rects);

}  // namespace kib::qt
