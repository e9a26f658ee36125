#include "qt/qt_xwayland_frames.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace kib::qt {

namespace {

constexpr char kAllowCommits[] = "_XWAYLAND_ALLOW_COMMITS";

class FramesAllowedWatch final : public QAbstractNativeEventFilter {
 public:
  FramesAllowedWatch(xcb_connection_t* connection, xcb_atom_t atom) : connection_(connection), atom_(atom) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->atom != atom_ || notify->state != XCB_PROPERTY_NEW_VALUE) return false;
    // The X server tells the window it is exposed, all of it: the toolkit
    // puts the window's whole picture on it again, a new frame. (Only our
    // own windows report their properties to us.)
    xcb_clear_area(connection_, 1, notify->window, 0, 0, 0, 0);
    xcb_flush(connection_);
    // The toolkit reads the property change too.
    return false;
  }

 private:
  xcb_connection_t* connection_;
  xcb_atom_t atom_;
};

}  // namespace

void RedrawWhenFramesAllowed() {
  // Any X server: only one that hands frames on to a compositor has the
  // property set, and watching costs nothing where nobody sets it.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kAllowCommits)), kAllowCommits),
      nullptr);
  if (reply == nullptr) return;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  if (atom == XCB_ATOM_NONE) return;
  qApp->installNativeEventFilter(new FramesAllowedWatch(connection, atom));
}

}  // namespace kib::qt
