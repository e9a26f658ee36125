#!/usr/bin/env python3
"""Time until the skin is on the screen: the windowed browser on the demo
project (from its folder, and packed into one file) against the least Qt
program that shows the same skin bitmap in a frameless window
(plain_bitmap_window).

Builds nothing: give the build directory (default: build). The programs run
in turn, each RUNS times, under one X server (the current DISPLAY, or a new
one through xvfb-run -a). A run's time goes from starting the program to the
first moment the X server shows a window of at least 300x200 pixels whose
pixel (20, 20) has the skin's colour there, watched as fast as the server
answers. Prints the medians and the ratios browser / plain window.

A second reference, "plain+text", is the same plain window holding as many
labels and edit boxes as the demo project makes (outside its states): what
the toolkit alone spends on them. Its ratio is printed beside the goal's.

    bench/qt/skin_first_frame.py [BUILD_DIR] [--runs N]
"""

import argparse
import ctypes
import ctypes.util
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.normpath(os.path.join(HERE, "..", "..", "examples", "demo"))
SKIN = os.path.join(DEMO, "Graphics", "skin_normal.bmp")
PROBE = (20, 20)


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class Attributes(ctypes.Structure):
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


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


@ERROR_HANDLER
def ignore_error(display, event):
    return 0  # a window may go away while it is looked at


class Screen:
    def __init__(self):
        x = self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        x.XSetErrorHandler.argtypes = [ERROR_HANDLER]
        x.XSetErrorHandler(ignore_error)
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(Attributes)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetImage.restype = ctypes.POINTER(XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        self.display = x.XOpenDisplay(None)
        if not self.display:
            sys.exit("cannot open the display")
        self.root = x.XDefaultRootWindow(self.display)

    def windows(self):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        self.x.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                          ctypes.byref(children), ctypes.byref(count))
        found = []
        for i in range(count.value):
            a = Attributes()
            if self.x.XGetWindowAttributes(self.display, children[i], ctypes.byref(a)) and a.map_state == 2:
                found.append((a.x, a.y, a.width, a.height))
        if children:
            self.x.XFree(children)
        return found

    def pixel(self, x, y):
        image = self.x.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, 2)
        if not image:
            return None
        try:
            value = int.from_bytes(ctypes.string_at(image.contents.data, 4), "little")
        finally:
            self.x.XDestroyImage(image)
        return ((value >> 16) & 255, (value >> 8) & 255, value & 255)


def bmp_pixel(path, x, y):
    import struct
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack("<I", data[10:14])[0]
    width, height = struct.unpack("<ii", data[18:26])
    step = struct.unpack("<H", data[28:30])[0] // 8
    row = (width * step + 3) // 4 * 4
    i = offset + ((height - 1 - y) if height > 0 else y) * row + x * step
    return (data[i + 2], data[i + 1], data[i])


def text_controls(project_file):
    """How many labels and edit boxes a project makes, outside its states."""
    counts = {"Label": 0, "Edit": 0}
    in_state = False
    with open(project_file, encoding="latin-1") as f:
        for line in f.read().splitlines():
            if line == "Object=State":
                in_state = True
            elif line == "endState":
                in_state = False
            elif not in_state and line.startswith("Object=") and line[7:] in counts:
                counts[line[7:]] += 1
    return counts["Label"], counts["Edit"]


def skin_shown(screen, colour):
    for x, y, w, h in screen.windows():
        if w >= 300 and h >= 200 and screen.pixel(x + PROBE[0], y + PROBE[1]) == colour:
            return True
    return False


def measure(screen, command, env, colour, timeout=60):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                               start_new_session=True)
    began = time.monotonic()
    try:
        while time.monotonic() - began < timeout:
            if skin_shown(screen, colour):
                return (time.monotonic() - began) * 1000
            if process.poll() is not None:
                raise RuntimeError(command[0] + " ended before showing its skin")
            time.sleep(0.001)
        raise RuntimeError(command[0] + " showed no skin")
    finally:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
        # The next run starts on an empty screen.
        deadline = time.monotonic() + 10
        while skin_shown(screen, colour) and time.monotonic() < deadline:
            time.sleep(0.01)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--warmup", type=int, default=1)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    browser = os.path.join(build, "app", "kibrowser")
    packed = os.path.join(build, "tests", "e2e", "kibdemo")
    plain = os.path.join(build, "bench", "qt", "plain_bitmap_window")
    for program in (browser, plain):
        if not os.access(program, os.X_OK):
            sys.exit(f"not built: {program}")

    if not os.environ.get("DISPLAY") and not os.environ.get("KIB_BENCH_UNDER_XVFB"):
        if not shutil.which("xvfb-run"):
            sys.exit("no DISPLAY and no xvfb-run")
        env = dict(os.environ, KIB_BENCH_UNDER_XVFB="1")
        sys.exit(subprocess.call(["xvfb-run", "-a", "-s", "-screen 0 1600x1000x24",
                                  sys.executable, os.path.abspath(__file__)] + sys.argv[1:], env=env))

    screen = Screen()
    colour = bmp_pixel(SKIN, *PROBE)
    with tempfile.TemporaryDirectory(prefix="kib-skin-") as home:
        env = dict(os.environ, HOME=home, TMPDIR=home, XDG_CONFIG_HOME=home, XDG_DATA_HOME=home,
                   XDG_CACHE_HOME=home, QT_QPA_PLATFORM="xcb")
        labels, edits = text_controls(os.path.join(DEMO, "Config.KIB"))
        commands = {
            "plain": [plain, SKIN, "200", "100"],
            "plain+text": [plain, SKIN, "200", "100", str(labels), str(edits)],
            "kibrowser": [browser, DEMO],
        }
        if os.access(packed, os.X_OK):
            commands["packed"] = [packed]
        results = {name: [] for name in commands}
        for run in range(-args.warmup, args.runs):
            for name, command in commands.items():
                ms = measure(screen, command, env, colour)
                if run >= 0:
                    results[name].append(ms)
                print(f"{'warm-up' if run < 0 else f'run {run + 1}':8s} {name:10s} {ms:7.0f} ms", flush=True)
    medians = {name: statistics.median(values) for name, values in results.items()}
    for name, ms in medians.items():
        print(f"median {name:10s} {ms:7.0f} ms")
    for name in medians:
        if not name.startswith("plain"):
            print(f"ratio {name}/plain: {medians[name] / medians['plain']:.2f}x")
    for name in medians:
        if not name.startswith("plain"):
            print(f"ratio {name}/plain+text: {medians[name] / medians['plain+text']:.2f}x")
    with open("/proc/loadavg") as f:
        print("load average:", " ".join(f.read().split()[:3]))


if __name__ == "__main__":
    main()
