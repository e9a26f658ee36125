/*
 * Chooses the toolkit's platform before the application starts. It probes whether an X server
 * accepts a connection, whether a Wayland compositor's socket accepts one, and whether the Wayland
 * plugin file is installed. ProbeDisplayEnvironment gathers these facts, and ChooseDisplay maps
 * them to a platform name or an error that explains what is missing. OnWayland and
 * CutOutsNeedTransparency read the platform the running application ended up on, so they are only
 * meaningful once it exists.
 */
#include "qt/qt_display.h"

#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace kib::qt {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// Opening a real connection tells whether a server answers, not just whether DISPLAY is set; the
// connection is closed even when it reports an error.
bool X11Reachable() {
  if (Env("DISPLAY").empty()) return false;
  int screen = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screen);
  const bool ok = connection != nullptr && xcb_connection_has_error(connection) == 0;
  if (connection != nullptr) xcb_disconnect(connection);
  return ok;
}

bool WaylandReachable() {
  std::string name = Env("WAYLAND_DISPLAY");
  if (name.empty()) return false;
  // A relative name is found under XDG_RUNTIME_DIR, so "wayland-0" becomes that directory plus
  // "/wayland-0".
  if (name.front() != '/') {
    const std::string runtime = Env("XDG_RUNTIME_DIR");
    if (runtime.empty()) return false;
    name = runtime + "/" + name;
  }
  sockaddr_un address{};
  // The path must fit together with its terminating null, so a name exactly as long as sun_path is
  // refused.
  if (name.size() >= sizeof(address.sun_path)) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.c_str(), name.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The socket is opened only to see whether a compositor is listening, and it is closed at once.
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return ok;
}

bool WaylandPluginInstalled() {
  const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
  return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

constexpr const char* kNoDisplay =
    "no display to show the browser on (neither DISPLAY nor WAYLAND_DISPLAY names a running "
    "display server); kibrowser --check checks a project without one";
constexpr const char* kNoWaylandPlugin =
    "the Wayland session has no X compatibility server and the toolkit's Wayland plugin is not "
    "installed (Debian package qt6-wayland)";

}  // namespace

DisplayChoice ChooseDisplay(const DisplayEnvironment& e) {
  const std::string& named = e.qpa_platform;
  // A prefix match, so a named platform with options after "xcb" or a variant name starting with
  // "wayland" counts too.
  if (StartsWith(named, "xcb")) {
    if (!e.x11_reachable) return {"", "QT_QPA_PLATFORM asks for X11, but no X server answers on DISPLAY"};
    return {};
  }
  if (StartsWith(named, "wayland")) {
    if (!e.wayland_reachable) {
      return {"", "QT_QPA_PLATFORM asks for Wayland, but no compositor answers on WAYLAND_DISPLAY"};
    }
    if (!e.wayland_plugin) return {"", kNoWaylandPlugin};
    return {};
  }
  // Anything else the user named (offscreen, vnc, ...) is theirs to answer for.
  if (!named.empty()) return {};
  // With nothing named, X11 wins over Wayland unless Wayland was asked for. With no X server, a
  // reachable compositor and no plugin, the error is kNoWaylandPlugin.
  const bool wayland_usable = e.wayland_reachable && e.wayland_plugin;
  if (e.prefer_wayland) {
    if (wayland_usable) return {"wayland", ""};
    return {"", e.wayland_reachable ? kNoWaylandPlugin
                                    : "native Wayland was asked for, but no compositor answers on "
                                      "WAYLAND_DISPLAY"};
  }
  if (e.x11_reachable) return {"xcb", ""};
  if (wayland_usable) return {"wayland", ""};
  if (e.wayland_reachable) return {"", kNoWaylandPlugin};
  return {"", kNoDisplay};
}

DisplayEnvironment ProbeDisplayEnvironment(bool prefer_wayland) {
  DisplayEnvironment e;
  e.qpa_platform = Env("QT_QPA_PLATFORM");
  e.x11_reachable = X11Reachable();
  e.wayland_reachable = WaylandReachable();
  e.wayland_plugin = WaylandPluginInstalled();
  e.prefer_wayland = prefer_wayland;
  return e;
}

bool OnWayland() {
  return QGuiApplication::platformName().startsWith(QStringLiteral("wayland"));
}

bool CutOutsNeedTransparency() {
  if (OnWayland()) return true;
  // xcb while WAYLAND_DISPLAY is set means the X server is a Wayland session's compatibility
  // server.
  return QGuiApplication::platformName() == QStringLiteral("xcb") && !Env("WAYLAND_DISPLAY").empty();
}

}  // namespace kib::qt
