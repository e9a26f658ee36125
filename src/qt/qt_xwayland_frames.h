#pragma once
// On the X compatibility server of a Wayland session, the compositor's window
// manager holds a new window's frames back while it sets the window up
// (the _XWAYLAND_ALLOW_COMMITS property on the window). A frame drawn in
// that time can still reach the compositor before the window is one of its
// own; the compositor then neither shows nor places the window until its
// next frame. A window that draws nothing more by itself (a panel showing a
// still picture) would stay missing, so each time the window manager lets
// a window's frames through, the window is drawn once more.

namespace kib::qt {

// Watches the windows of this program on an X display; does nothing elsewhere.
void RedrawWhenFramesAllowed();

}  // namespace kib::qt
