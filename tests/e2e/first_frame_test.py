#!/usr/bin/env python3
"""What a person sees in the first moments: the packed demo's main window is
on the screen at its designed size from the first frame on, the skin's key
colour never reaches the screen, not even for one frame, and the window
stays the same X window when its web views arrive after the skin (no window
destroyed and made again on the screen). The X server is watched as fast
as it answers while the browser starts."""

import ctypes
import ctypes.util
import time

import kibe2e
from kibe2e import check

KEY = (255, 0, 255)  # the demo skin's InvisibleColor
DESIGNED = (960, 640)


class _Attributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
                ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("screen", ctypes.c_void_p)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@_ERROR_HANDLER
def _ignore_x_error(display, event):
    # A window may go away between listing it and asking about it; the
    # library's default handler would end the whole test for that.
    return 0


class Watcher:
    """Top-level windows on the screen and the pixels they show, straight
    from the X server."""

    def __init__(self, display_name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x = self.x
        x.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
        x.XSetErrorHandler(_ignore_x_error)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_Attributes)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(kibe2e._XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(kibe2e._XImage)]
        x.XGrabServer.argtypes = [ctypes.c_void_p]
        x.XUngrabServer.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise kibe2e.Skip("cannot open display " + display_name)
        self.root = x.XDefaultRootWindow(self.display)

    def shown_windows(self):
        """(x, y, width, height) of every mapped top-level window."""
        return [rect for _, rect in self.shown_windows_with_ids()]

    def shown_windows_with_ids(self):
        """(window id, (x, y, width, height)) of every mapped top-level window."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count))
        found = []
        for i in range(count.value):
            attributes = _Attributes()
            if self.x.XGetWindowAttributes(self.display, children[i], ctypes.byref(attributes)) and \
                    attributes.map_state == 2:  # IsViewable
                found.append((children[i], (attributes.x, attributes.y, attributes.width, attributes.height)))
        if children:
            self.x.XFree(children)
        return found

    def key_pixels(self, rect):
        """How many pixels in `rect` show the key colour."""
        x, y, w, h = rect
        x0, y0 = max(x, 0), max(y, 0)
        w, h = min(x + w, kibe2e.SCREEN[0]) - x0, min(y + h, kibe2e.SCREEN[1]) - y0
        if w <= 0 or h <= 0:
            return 0
        image = self.x.XGetImage(self.display, self.root, x0, y0, w, h, 0xFFFFFFFF, 2)
        check(bool(image), "XGetImage failed")
        try:
            im = image.contents
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
        finally:
            self.x.XDestroyImage(image)
        # 32-bit little-endian pixels of a 24-bit screen: blue, green, red, pad.
        needle = bytes((KEY[2], KEY[1], KEY[0]))
        count, at = 0, raw.find(needle)
        while at >= 0:
            if at % 4 == 0:
                count += 1
            at = raw.find(needle, at + 1)
        return count

    def frame(self):
        """The mapped windows and their key-coloured pixels at one moment
        (the server is held still while it is looked at)."""
        self.x.XGrabServer(self.display)
        try:
            windows = self.shown_windows_with_ids()
            return [(rect, self.key_pixels(rect), window) for window, rect in windows]
        finally:
            self.x.XUngrabServer(self.display)
            self.x.XSync(self.display, 0)

    def close(self):
        self.x.XCloseDisplay(self.display)


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    with kibe2e.Display() as display:
        watcher = Watcher(display.name)
        home = kibe2e.Home(work + "/home")
        browser = kibe2e.Browser(display, args.browser, home, args=["--exit-after", "6"])
        frames = []
        with kibe2e.watched(browser, display, work):
            deadline = time.monotonic() + 60
            first_main = None
            # Until the main window has been on the screen for two seconds.
            while time.monotonic() < deadline:
                frame = watcher.frame()
                frames.append((time.monotonic(), frame))
                large = [w for w, _, _ in frame if w[2] >= 300 and w[3] >= 200]
                if large and first_main is None:
                    first_main = time.monotonic()
                if first_main is not None and time.monotonic() - first_main > 2:
                    break
                check(browser.running(), "the browser ended early:\n" + browser.output())
            check(first_main is not None, "the main window never appeared")
            watcher.close()
            shown = [f for f in frames if f[1]]
            print("%d frames watched, %d with windows" % (len(frames), len(shown)))
            main_windows = set()
            for _, frame in shown:
                for rect, key, window in frame:
                    check(key == 0, "%d key-coloured pixels on the screen in window %r" % (key, rect))
                    if rect[2] >= 300 and rect[3] >= 200:
                        check(rect[2:] == DESIGNED, "the main window appeared at %dx%d, not its designed %dx%d"
                              % (rect[2], rect[3], *DESIGNED))
                        main_windows.add(window)
            # Two seconds cover the web engine's start and the first pages.
            check(len(main_windows) == 1, "the main window was made again on the screen: X windows %s"
                  % sorted(main_windows))
            check(browser.wait_exit(30) == 0, "the browser did not end well:\n" + browser.output())


if __name__ == "__main__":
    kibe2e.run(scenario)
