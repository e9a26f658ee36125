#pragma once
// The last resort for showing a start failure on an X display that has no
// dialog program: a plain window drawn with the X client library, loaded
// only when needed (the executable doesn't link it, so it still starts
// where X is missing altogether).

#include <string>

namespace kib {

// Shows `message` in a window titled `title` until a key or button is
// pressed or the window is closed. False when the X library or the display
// cannot be opened.
bool ShowX11MessageBox(const std::string& title, const std::string& message);

}  // namespace kib
