/*
 * Shows a plain text window through Xlib functions that are resolved from libX11 with dlsym at run
 * time, so the executable carries no link-time dependency on the library. ShowX11MessageBox opens
 * the library, fills the Xlib table, connects to the display and sizes the window from the wrapped
 * message. It then draws the text on each final Expose event until a key, a click, a
 * window-manager close or a destroy ends the loop. Resources are released in reverse order, and
 * the library is unloaded last because every call goes through pointers into it.
 */
#include "x11_message_box.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace kib {

namespace {

// The functions used, looked up in the library at run time.
struct Xlib {
  decltype(&XOpenDisplay) open_display;
  decltype(&XCloseDisplay) close_display;
  decltype(&XCreateSimpleWindow) create_window;
  decltype(&XStoreName) store_name;
  decltype(&XInternAtom) intern_atom;
  decltype(&XSetWMProtocols) set_protocols;
  decltype(&XSelectInput) select_input;
  decltype(&XMapRaised) map_raised;
  decltype(&XNextEvent) next_event;
  decltype(&XLoadQueryFont) load_font;
  decltype(&XCreateGC) create_gc;
  decltype(&XSetFont) set_font;
  decltype(&XSetForeground) set_foreground;
  decltype(&XDrawString) draw_string;
  decltype(&XFreeGC) free_gc;
  decltype(&XFreeFont) free_font;
  decltype(&XDestroyWindow) destroy_window;
};

// Stores the dlsym result in `function` whatever it is, and reports whether the symbol was found.
template <typename F>
bool Find(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// The && chain stops at the first missing symbol, leaving later members unset, so `x` may be used
// only when this returns true.
bool Load(void* library, Xlib& x) {
  return Find(library, "XOpenDisplay", x.open_display) && Find(library, "XCloseDisplay", x.close_display) &&
         Find(library, "XCreateSimpleWindow", x.create_window) && Find(library, "XStoreName", x.store_name) &&
         Find(library, "XInternAtom", x.intern_atom) && Find(library, "XSetWMProtocols", x.set_protocols) &&
         Find(library, "XSelectInput", x.select_input) && Find(library, "XMapRaised", x.map_raised) &&
         Find(library, "XNextEvent", x.next_event) && Find(library, "XLoadQueryFont", x.load_font) &&
         Find(library, "XCreateGC", x.create_gc) && Find(library, "XSetFont", x.set_font) &&
         Find(library, "XSetForeground", x.set_foreground) && Find(library, "XDrawString", x.draw_string) &&
         Find(library, "XFreeGC", x.free_gc) && Find(library, "XFreeFont", x.free_font) &&
         Find(library, "XDestroyWindow", x.destroy_window);
}

// Wrap width in characters; it also caps the window width computed in ShowX11MessageBox.
constexpr std::size_t kColumns = 100;

// The message's lines, long ones wrapped at blanks.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line)) {
    while (line.size() > kColumns) {
      // A blank at index 100 still counts, so a line whose first 100 characters end at a blank is
      // cut there. Example: a 150-character line with its last early blank at 80 gives an
      // 80-character line, the blank is dropped and 69 characters remain.
      std::size_t cut = line.rfind(' ', kColumns);
      // With no blank, or a blank only at index 0, the line is cut hard at 100 characters and
      // nothing is dropped.
      if (cut == std::string::npos || cut == 0) cut = kColumns;
      lines.push_back(line.substr(0, cut));
      // line[cut] is in range because the line is longer than kColumns and cut is at most
      // kColumns.
      line.erase(0, line[cut] == ' ' ? cut + 1 : cut);
    }
    lines.push_back(line);
  }
  // The blank line and hint count toward height and longest width; an empty message yields only
  // these two lines.
  lines.push_back("");
  lines.push_back("(press a key or click to close)");
  return lines;
}

}  // namespace

bool ShowX11MessageBox(const std::string& title, const std::string& message) {
  void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  Xlib x;
  // A null display name makes XOpenDisplay use the DISPLAY environment variable.
  Display* display = Load(library, x) ? x.open_display(nullptr) : nullptr;
  if (!display) {
    dlclose(library);
    return false;
  }
  XFontStruct* font = x.load_font(display, "fixed");
  // Without the "fixed" font, 15-pixel lines and 7-pixel characters are assumed.
  const int line_height = font ? font->ascent + font->descent + 2 : 15;
  // max_bounds.width is used as the width of every character, kept at least 1.
  const int char_width = font ? std::max<int>(font->max_bounds.width, 1) : 7;
  const std::vector<std::string> lines = Lines(message);
  std::size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  const int margin = 16;
  // Example: a longest line of 40 characters at 6 pixels each gives 40*6 + 32 = 272 pixels.
  const auto width = static_cast<unsigned>(std::min(longest, kColumns) * char_width + 2 * margin);
  const auto height = static_cast<unsigned>(lines.size() * line_height + 2 * margin);
  const int screen = DefaultScreen(display);
  const Window window = x.create_window(display, RootWindow(display, screen), 100, 100, width, height, 1,
                                        BlackPixel(display, screen), WhitePixel(display, screen));
  x.store_name(display, window, title.c_str());
  // Registering WM_DELETE_WINDOW makes the close button arrive as a ClientMessage instead of the
  // window manager dropping the connection.
  Atom close = x.intern_atom(display, "WM_DELETE_WINDOW", False);
  x.set_protocols(display, window, &close, 1);
  // StructureNotifyMask is what delivers DestroyNotify; without it `destroyed` would never be set.
  x.select_input(display, window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
  x.map_raised(display, window);
  GC gc = x.create_gc(display, window, 0, nullptr);
  if (font) x.set_font(display, gc, font->fid);
  x.set_foreground(display, gc, BlackPixel(display, screen));
  bool open = true;
  bool destroyed = false;
  while (open) {
    XEvent event;
    x.next_event(display, &event);
    switch (event.type) {
      case Expose:
        // A nonzero count means more Expose events follow, so the text is drawn once, on the last
        // of the series.
        if (event.xexpose.count != 0) break;
        for (std::size_t i = 0; i < lines.size(); ++i) {
          // Baseline of line i; with 15-pixel lines the first sits at 16 + 15 - 4 = 27.
          x.draw_string(display, window, gc, margin, margin + static_cast<int>((i + 1) * line_height) - 4,
                        lines[i].c_str(), static_cast<int>(lines[i].size()));
        }
        break;
      case KeyPress:
      case ButtonPress:
        open = false;
        break;
      case ClientMessage:
        // A ClientMessage carrying any other atom leaves the window open.
        open = static_cast<Atom>(event.xclient.data.l[0]) != close;
        break;
      case DestroyNotify:
        open = false;
        // The window no longer exists, so it must not be destroyed again below.
        destroyed = true;
        break;
      default:
        break;
    }
  }
  x.free_gc(display, gc);
  if (font) x.free_font(display, font);
  if (!destroyed) x.destroy_window(display, window);
  x.close_display(display);
  // Unloaded only after the display is closed, since every X call above goes through pointers into
  // this library.
  dlclose(library);
  return true;
}

}  // namespace kib
