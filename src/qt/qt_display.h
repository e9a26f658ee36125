#pragma once
// Which display server the browser draws on, chosen before the toolkit starts:
// a missing or unreachable one would make the toolkit abort.

#include <string>

namespace kib::qt {

struct DisplayEnvironment {
  std::string qpa_platform;  // QT_QPA_PLATFORM as the user set it, if at all
  bool x11_reachable = false;
  bool wayland_reachable = false;
  bool wayland_plugin = false;  // the toolkit's Wayland platform plugin is installed
  bool prefer_wayland = false;  // the user asked for native Wayland
};

struct DisplayChoice {
  // What QT_QPA_PLATFORM becomes; empty: leave it as it is.
  std::string qpa_platform;
  // Not empty: no display can be used, and this says why and what to do.
  std::string error;
};

// An X server (a desktop's own or a Wayland session's compatibility server)
// comes first, because there windows take the positions and the exact shapes
// a skin needs; native Wayland when there is no X server or the user asks
// for it. A platform the user named is kept.
DisplayChoice ChooseDisplay(const DisplayEnvironment& environment);

// Looks at the environment, the display servers' sockets and the installed
// plugins.
DisplayEnvironment ProbeDisplayEnvironment(bool prefer_wayland);

// True when the toolkit runs on native Wayland (after the application exists).
bool OnWayland();

// True where a window's shape alone leaves its cut-outs visible: native
// Wayland has no shaped windows, and a Wayland session's X server hands the
// compositor the whole rectangle, black outside the shape. Top-level windows
// are then drawn with per-pixel transparency as well.
bool CutOutsNeedTransparency();

}  // namespace kib::qt
