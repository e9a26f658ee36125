#!/usr/bin/env python3
"""The demo on a Wayland session (weston's headless compositor):

- with the session's X compatibility server, the browser uses it by default:
  its windows are X windows, the dock panel stands where the design puts it,
  and neither the key colour nor black shows where the skin is cut out: no pixel of the skin's key
  colour reaches the compositor's screen;
- on native Wayland (--wayland) the skin is drawn with per-pixel
  transparency: neither the compositor's screen nor the browser's own
  --screenshot shows the key colour;
- a Wayland session whose compositor does not answer ends with one message
  and exit code 1, never an abort."""

import glob
import os
import re
import shutil
import subprocess
import time
import zlib
import struct

import kibe2e
from kibe2e import check

KEY = (255, 0, 255)


def read_png(path):
    """(width, height, rows of RGB(A) bytes, channels) of an 8-bit PNG."""
    with open(path, "rb") as f:
        data = f.read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", path + " is no PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            check(depth == 8 and colour in (2, 6), "%s: unexpected PNG kind %d/%d" % (path, depth, colour))
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows, channels


def key_pixels(path):
    """How many opaque pixels of the key colour a PNG shows."""
    width, height, rows, channels = read_png(path)
    count = 0
    for row in rows:
        for x in range(0, width * channels, channels):
            if tuple(row[x:x + 3]) == KEY and (channels == 3 or row[x + 3] > 0):
                count += 1
    return count


def black_where_cut(path, window, skin, corner=(250, 90)):
    """The share of the skin's key-coloured pixels in its top-left corner
    (which nine-piece stretching leaves as drawn) that the screen shows as
    pure black: a window cut to its skin shows what lies behind there."""
    width, height, rows, channels = read_png(path)
    _, _, skin_pixel = kibe2e.read_bmp(skin)
    cut = black = 0
    for y in range(corner[1]):
        for x in range(corner[0]):
            if skin_pixel(x, y) != KEY:
                continue
            sx, sy = window.x + x, window.y + y
            if 0 <= sx < width and 0 <= sy < height:
                cut += 1
                i = sx * channels
                black += tuple(rows[sy][i:i + 3]) == (0, 0, 0)
    check(cut > 0, "the skin's corner has no key colour")
    return black / cut


def coloured_pixels(path):
    """Pixels that are neither black nor transparent: something was drawn."""
    width, height, rows, channels = read_png(path)
    return sum(1 for row in rows for x in range(0, width * channels, channels)
               if any(row[x:x + 3]) and (channels == 3 or row[x + 3] > 0))


class Weston:
    """A headless compositor with its X compatibility server."""

    def __init__(self, runtime, work):
        for tool in ("weston", "Xwayland", "weston-screenshooter"):
            kibe2e.need(tool)
        self.runtime = runtime
        self.work = work
        self.socket = "kib-wayland-%d" % os.getpid()
        self.log_path = os.path.join(work, "weston.log")
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        self.proc = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=" + self.socket, "--xwayland",
             "--debug", "--width=%d" % kibe2e.SCREEN[0], "--height=%d" % kibe2e.SCREEN[1], "--idle-time=0"],
            env=env, stdout=open(self.log_path, "w"), stderr=subprocess.STDOUT, cwd=work)
        self.display = kibe2e.wait_until(self._x_display, 20, "weston's X server")

    def _x_display(self):
        check(self.proc.poll() is None, "weston ended: " + open(self.log_path).read()[-2000:])
        found = re.search(r"xserver listening on display (:\d+)", open(self.log_path).read())
        return found and found.group(1)

    def env(self, x11=True):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket,
                   XDG_SESSION_TYPE="wayland")
        env.pop("QT_QPA_PLATFORM", None)
        if x11:
            env["DISPLAY"] = self.display
        else:
            env.pop("DISPLAY", None)
        return env

    def screenshot(self, name):
        """The compositor's screen as a PNG file."""
        folder = os.path.join(self.work, name)
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["weston-screenshooter"], env=self.env(x11=False), cwd=folder,
                       capture_output=True, timeout=30)
        shots = glob.glob(os.path.join(folder, "*.png"))
        check(shots, "weston-screenshooter saved nothing")
        return shots[0]

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()


class XOn:
    """xdotool on weston's X server, as kibe2e.Display offers it."""

    def __init__(self, name):
        self.name = name

    def env(self):
        return dict(os.environ, DISPLAY=self.name)

    run = kibe2e.Display.run
    windows_of = kibe2e.Display.windows_of
    geometry = kibe2e.Display.geometry
    geometry_or_none = kibe2e.Display.geometry_or_none
    move = kibe2e.Display.move
    click = kibe2e.Display.click

    def save_screen(self, path):
        pass


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    home = kibe2e.Home(os.path.join(work, "home"))
    layout = kibe2e.Layout(args.browser, home)
    weston = Weston(os.path.join(home.root, "runtime"), work)
    try:
        # The X compatibility server, chosen by default.
        x = XOn(weston.display)
        browser = kibe2e.Browser(x, args.browser, home, env=weston.env(x11=True), args=["--exit-after", "30"])
        with kibe2e.watched(browser, x, work):
            browser.find_main_window(size=(960, 640))
            dock = kibe2e.wait_until(lambda: browser.window_of_size(layout.bounds("Dock").size), 10, "the dock")
            # The compositor places each window once it has the window's
            # first frame: the main window and the dock may still stand where
            # the X server put them a moment after they appear.
            designed = layout.bounds("Dock")

            def dock_placed():
                main = browser.main_rect()
                return x.geometry(dock) == designed.moved(main.x - layout.window.x, main.y - layout.window.y)
            try:
                kibe2e.wait_until(dock_placed, 10, "the dock where the design puts it")
            except AssertionError:
                raise AssertionError("the dock stands at %r, designed at %r (the main window at %r)" %
                                     (x.geometry(dock), designed, browser.main_rect()))
            main = browser.main_rect()
            time.sleep(2)
            shot = weston.screenshot("xwayland")
            check(coloured_pixels(shot) > 10000, "the compositor's screen shows no browser")
            check(key_pixels(shot) == 0, "the key colour shows on the compositor's screen (%d pixels)" % key_pixels(shot))
            skin = os.path.join(args.demo, "Graphics", "skin_normal.bmp")
            black = black_where_cut(shot, main, skin)
            check(black < 0.02, "black patches beside the skin's cut-outs (%.0f%% of them)" % (black * 100))
            # (Weston's headless compositor has no pointer: X input can't be
            # simulated here, clicks are tested on Xvfb.)
            check(browser.wait_exit(60) == 0, "the run on the X compatibility server failed")
        browser.stop()

        # Native Wayland, asked for: no key colour on the screen nor in the
        # browser's own screenshot.
        own = os.path.join(work, "native.png")
        browser = kibe2e.Browser(None, args.browser, home, env=weston.env(x11=False),
                                 args=["--wayland", "--verbose", "--exit-after", "25", "--screenshot", own])
        kibe2e.wait_until(lambda: "first page loaded" in browser.output() or not browser.running(), 40,
                          "the first page on native Wayland")
        time.sleep(2)
        shot = weston.screenshot("native")
        check(coloured_pixels(shot) > 10000, "the compositor's screen shows no browser")
        check(key_pixels(shot) == 0, "the key colour shows on the compositor's screen (%d pixels)" % key_pixels(shot))
        code = browser.wait_exit(60)
        check(code == 0, "the native Wayland run failed (%d):\n%s" % (code, browser.output()))
        check(os.path.exists(own), "--screenshot wrote nothing on Wayland:\n" + browser.output())
        check(coloured_pixels(own) > 10000, "the browser's own screenshot shows no browser")
        check(key_pixels(own) == 0, "the key colour shows in the browser's own screenshot")
        browser.stop()

        # A compositor that does not answer.
        dead = dict(weston.env(x11=False), WAYLAND_DISPLAY="no-such-compositor")
        browser = kibe2e.Browser(None, args.browser, home, env=dead, args=["--exit-after", "5"])
        code = browser.wait_exit(30)
        check(code == 1, "a dead Wayland session gave exit code %d:\n%s" % (code, browser.output()))
        check("display" in browser.output() and "Aborted" not in browser.output(),
              "no clear message:\n" + browser.output())
        browser.stop()
        check(home.leftovers() == [], "left in TMPDIR: %r" % home.leftovers())
    finally:
        weston.close()


kibe2e.run(scenario)
