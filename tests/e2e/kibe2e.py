"""What the end-to-end tests share: a private X display, the packed demo
browser started the way a person starts it, and what that person has at
hand: a mouse and a keyboard (xdotool), eyes (screenshots of the screen) and
patience (waiting for a condition, never for a fixed time).

Each scenario is one script run by ctest. A scenario that cannot run here
(no X server, no xdotool) exits with SKIP_CODE, which ctest reports as
skipped."""

import argparse
import contextlib
import ctypes
import ctypes.util
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SKIP_CODE = 77
SCREEN = (1600, 1000)


class Skip(Exception):
    """This scenario cannot run on this machine."""


def need(tool):
    if not shutil.which(tool):
        raise Skip(tool + " is not installed")


def wait_until(condition, timeout, what, interval=0.05):
    """Polls `condition` until it returns something true and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def stays(condition, seconds, interval=0.05):
    """True when `condition` holds every time it is polled for `seconds`."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(interval)
    return True


def check(condition, message):
    if not condition:
        raise AssertionError(message)


class Rect:
    def __init__(self, x, y, w, h):
        self.x, self.y, self.w, self.h = int(x), int(y), int(w), int(h)

    @property
    def size(self):
        return (self.w, self.h)

    @property
    def center(self):
        return (self.x + self.w // 2, self.y + self.h // 2)

    def moved(self, dx, dy):
        return Rect(self.x + dx, self.y + dy, self.w, self.h)

    def contains(self, x, y):
        return self.x <= x < self.x + self.w and self.y <= y < self.y + self.h

    def __eq__(self, other):
        return isinstance(other, Rect) and (self.x, self.y, self.w, self.h) == (other.x, other.y, other.w, other.h)

    def __repr__(self):
        return "Rect(%d, %d, %d, %d)" % (self.x, self.y, self.w, self.h)


class Image:
    """A screenshot: rows of RGB triples."""

    def __init__(self, rect, rgb):
        self.rect = rect
        self.rgb = rgb

    def pixel(self, x, y):
        """The colour at screen position (x, y) as (r, g, b)."""
        i = ((y - self.rect.y) * self.rect.w + (x - self.rect.x)) * 3
        return tuple(self.rgb[i:i + 3])

    def differing_pixels(self, other):
        return sum(1 for i in range(0, min(len(self.rgb), len(other.rgb)), 3)
                   if self.rgb[i:i + 3] != other.rgb[i:i + 3])


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class _XGrabber:
    """Reads screen pixels straight from the X server (a few milliseconds,
    where ImageMagick's import takes a second)."""

    def __init__(self, display_name):
        path = ctypes.util.find_library("X11")
        if not path:
            raise OSError("no libX11")
        self.x = ctypes.CDLL(path)
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.POINTER(_XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
        self.x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise OSError("cannot open display " + display_name)
        self.root = self.x.XDefaultRootWindow(self.display)

    def grab(self, rect):
        image = self.x.XGetImage(self.display, self.root, rect.x, rect.y, rect.w, rect.h,
                                 0xFFFFFFFF, 2)  # AllPlanes, ZPixmap
        if not image:
            raise OSError("XGetImage failed for %r" % rect)
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise OSError("unexpected %d bits a pixel" % im.bits_per_pixel)
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            order = "little" if im.byte_order == 0 else "big"
            shifts = [(mask, (mask & -mask).bit_length() - 1)
                      for mask in (im.red_mask, im.green_mask, im.blue_mask)]
            out = bytearray(rect.w * rect.h * 3)
            o = 0
            for row in range(rect.h):
                base = row * im.bytes_per_line
                for col in range(rect.w):
                    value = int.from_bytes(raw[base + col * 4:base + col * 4 + 4], order)
                    for mask, shift in shifts:
                        out[o] = (value & mask) >> shift
                        o += 1
            return bytes(out)
        finally:
            self.x.XDestroyImage(image)

    def close(self):
        self.x.XCloseDisplay(self.display)


class Display:
    """A private Xvfb screen for one scenario (no other window can get in the
    way), or the display the test was started on when there is no Xvfb."""

    def __init__(self, window_manager=False):
        need("xdotool")
        need("xwininfo")
        self.proc = None
        self.wm = None
        if shutil.which("Xvfb"):
            read_end, write_end = os.pipe()
            self.proc = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
                 "-nolisten", "tcp"],
                pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            number = b""
            while not number.endswith(b"\n"):
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
            os.close(read_end)
            if not number.strip():
                self.proc.kill()
                raise Skip("Xvfb did not start")
            self.name = ":" + number.decode().strip()
        elif os.environ.get("DISPLAY"):
            self.name = os.environ["DISPLAY"]
        else:
            raise Skip("no X display and no Xvfb")
        try:
            self.grabber = _XGrabber(self.name)
        except OSError:
            need("import")
            self.grabber = None
        if window_manager:
            need("openbox")
            need("xprop")
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: "_NET_SUPPORTING_WM_CHECK" in self.run("xprop", "-root"), 10,
                       "the window manager")

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        return env

    def close(self):
        if self.grabber:
            self.grabber.close()
        for proc in (self.wm, self.proc):
            if proc and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def run(self, *args, check_exit=True):
        result = subprocess.run(args, env=self.env(), capture_output=True, text=True, timeout=30)
        if check_exit and result.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (" ".join(args), result.returncode, result.stderr))
        return result.stdout

    # Windows.
    def windows_of(self, pid, visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--pid", str(pid)]
        result = subprocess.run(args, env=self.env(), capture_output=True, text=True, timeout=30)
        return [int(line) for line in result.stdout.split()]

    def geometry(self, window):
        """The window's outer rectangle on the screen."""
        values = {}
        for line in self.run("xdotool", "getwindowgeometry", "--shell", str(window)).splitlines():
            key, _, value = line.partition("=")
            values[key] = value
        return Rect(values["X"], values["Y"], values["WIDTH"], values["HEIGHT"])

    def geometry_or_none(self, window):
        """The geometry of a window that may be gone already."""
        try:
            return self.geometry(window)
        except AssertionError:
            return None

    def viewable(self, window):
        result = subprocess.run(["xwininfo", "-id", str(window)], env=self.env(), capture_output=True,
                                text=True, timeout=30)
        return "Map State: IsViewable" in result.stdout

    def window_name(self, window):
        result = subprocess.run(["xdotool", "getwindowname", str(window)], env=self.env(),
                                capture_output=True, text=True, timeout=30)
        return result.stdout.strip()

    # Hands.
    def move(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y))

    def click(self, x, y, button=1):
        self.move(x, y)
        self.run("xdotool", "click", str(button))

    def type(self, text):
        self.run("xdotool", "type", "--delay", "25", "--", text)

    def key(self, *keys):
        self.run("xdotool", "key", "--delay", "25", *keys)

    def pointer(self):
        values = dict(line.split("=", 1) for line in
                      self.run("xdotool", "getmouselocation", "--shell").split())
        return int(values["X"]), int(values["Y"])

    # Eyes.
    def screenshot(self, rect=None):
        rect = rect or Rect(0, 0, *SCREEN)
        if self.grabber:
            return Image(rect, self.grabber.grab(rect))
        raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (rect.w, rect.h, rect.x, rect.y),
                              "-depth", "8", "rgb:-"], env=self.env(), capture_output=True, timeout=60).stdout
        return Image(rect, raw)

    def save_screen(self, path):
        """Keeps a picture of the whole screen for a failure report."""
        if shutil.which("import"):
            subprocess.run(["import", "-window", "root", path], env=self.env(), capture_output=True, timeout=60)


class Home:
    """A private home for one person: temporary directory, configuration
    (where registry-buffered edits are kept), data and cache. Several runs of
    the browser may share one Home, as runs of one user do."""

    def __init__(self, root):
        self.root = root
        self.tmp = os.path.join(root, "tmp")
        self.config = os.path.join(root, "config")
        for sub in ("tmp", "config", "data", "cache", "runtime"):
            os.makedirs(os.path.join(root, sub), exist_ok=True)
        os.chmod(os.path.join(root, "runtime"), 0o700)

    def env(self, base):
        env = dict(base)
        env.update(HOME=self.root, TMPDIR=self.tmp, XDG_CONFIG_HOME=self.config,
                   XDG_DATA_HOME=os.path.join(self.root, "data"),
                   XDG_CACHE_HOME=os.path.join(self.root, "cache"),
                   XDG_RUNTIME_DIR=os.path.join(self.root, "runtime"), LANG="C.UTF-8")
        env.pop("QT_QPA_PLATFORM", None)
        return env

    def leftovers(self):
        """What a run left in the temporary directory: packaged browsers
        unpack below a per-user folder there, which may stay (empty)."""
        base = "kibrowser-%d" % os.geteuid()
        left = [name for name in os.listdir(self.tmp) if name != base]
        if os.path.isdir(os.path.join(self.tmp, base)):
            left += [base + "/" + name for name in os.listdir(os.path.join(self.tmp, base))]
        return sorted(left)


class Browser:
    """One run of a browser executable with a private home."""

    def __init__(self, display, exe, home, args=(), env=None):
        self.display = display
        self.exe = exe
        self.home = home
        self.log_path = os.path.join(home.root, "browser-%d.log" % time.monotonic_ns())
        self.log = open(self.log_path, "w")
        base = env if env is not None else (display.env() if display else dict(os.environ))
        self.proc = subprocess.Popen([exe] + list(args), env=home.env(base), stdout=self.log,
                                     stderr=subprocess.STDOUT, start_new_session=True)
        self.main = None

    def output(self):
        if not self.log.closed:
            self.log.flush()
        with open(self.log_path, errors="replace") as f:
            return f.read()

    def running(self):
        return self.proc.poll() is None

    def exit_status(self):
        """How the run ended, in words: a crash shows as the signal that ended it."""
        code = self.proc.poll()
        if code is None:
            return "still running"
        return "killed by %s" % signal.Signals(-code).name if code < 0 else "exit status %d" % code

    def windows(self, visible=True):
        return self.display.windows_of(self.proc.pid, visible)

    def find_main_window(self, size=None, timeout=40):
        """The browser's main window: the largest of its visible windows (the
        panels beside it are far smaller), once it has `size` when one is
        given and has kept its X window for a moment (the toolkit replaces
        the X window when the kind of window changes)."""
        previous = [None]

        def found():
            check(self.running(), "the browser ended before showing its window (%s):\n%s"
                  % (self.exit_status(), self.output()))
            best = None
            for window in self.windows():
                rect = self.display.geometry_or_none(window)
                if rect is None or rect.w < 300 or rect.h < 200:
                    continue
                if best is None or rect.w * rect.h > best[1].w * best[1].h:
                    best = (window, rect)
            if best and (size is None or best[1].size == tuple(size)):
                if previous[0] == best[0]:
                    return best
                previous[0] = best[0]
                time.sleep(0.25)
            return None
        self.main = wait_until(found, timeout, "the main window" + (" at %dx%d" % tuple(size) if size else ""))[0]
        return self.main

    def main_rect(self):
        rect = self.display.geometry_or_none(self.main)
        if rect is None:
            # The toolkit may replace a window's X window (when its kind of
            # window changes): find it again.
            self.find_main_window(timeout=10)
            rect = self.display.geometry(self.main)
        return rect

    def wait_main_size(self, size, timeout=10):
        last = [None]

        def has_size():
            last[0] = self.main_rect()
            return last[0].size == tuple(size) and last[0]
        try:
            return wait_until(has_size, timeout, "")
        except AssertionError:
            raise AssertionError("the main window did not become %dx%d (it is %r)" % (size[0], size[1], last[0]))

    def window_of_size(self, size, visible=True):
        """A top-level window of the browser with this size (a panel is as large as its picture)."""
        for window in self.windows(visible):
            rect = self.display.geometry_or_none(window)
            if rect and rect.size == tuple(size):
                return window
        return None

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the browser did not end within %d s:\n%s" % (timeout, self.output()))

    def stop(self):
        """Ends the run if the scenario left it running (its whole process group:
        the web engine's helper processes too)."""
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.proc.wait(10)
        self.log.close()


class Layout:
    """Where the engine places every element in a state, from the packed
    browser's own headless check; positions of children are relative to their
    window (the main window or a panel), panels' positions are on the screen."""

    def __init__(self, exe, home, states=(), size=None, project=None):
        args = [exe, "--check", "--json"] + ([project] if project else [])
        for state in states:
            args += ["--state", state]
        if size:
            args += ["--size", "%d,%d" % tuple(size)]
        result = subprocess.run(args, env=home.env(os.environ), capture_output=True, text=True, timeout=60)
        # 3: the project loads, with errors; the layout is there all the same.
        check(result.returncode in (0, 3), "the check failed: " + result.stderr)
        self.report = json.loads(result.stdout)
        check("layout" in self.report, "this kibrowser's check reports no layout")
        self.elements = {e["name"]: e for e in self.report["layout"]}
        self.window = Rect(*self.report["window"]["bounds"]) if isinstance(self.report.get("window"), dict) \
            else None

    def bounds(self, name):
        b = self.elements[name]["bounds"]
        check(b is not None, name + " has no bounds")
        return Rect(*b)

    def parent(self, name):
        return self.elements[name].get("parent")


def probe_page(path, script):
    """Writes a local page that runs `script` once loaded. The script's
    `report(obj)` leaves obj in the demo's note box, which keeps its text
    between runs: after the browser has closed, `read_report` finds it in
    the settings (pages may not reach the network here, and the note box is
    a channel the browser offers anyway)."""
    with open(path, "w") as f:
        f.write("""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Probe</title></head>
<body style="background:#fff"><h1>Probe</h1>
<script>
function report(obj) {
  var bytes = new TextEncoder().encode(JSON.stringify(obj)), hex = "";
  for (var i = 0; i < bytes.length; i++) hex += (bytes[i] < 16 ? "0" : "") + bytes[i].toString(16);
  window.external.SK2Command("Note,Set Text,KIB" + hex);
}
window.addEventListener("load", function () {
  try { %s } catch (e) { report({error: String(e)}); }
});
</script></body></html>
""" % script)


def read_report(home):
    """What a probe page reported in a run that has ended, or None."""
    import re
    for folder, _, files in os.walk(home.config):
        for name in files:
            with open(os.path.join(folder, name), errors="replace") as f:
                found = re.search(r"KIB([0-9a-f]+)", f.read())
            if found:
                return json.loads(bytes.fromhex(found.group(1)).decode("utf-8"))
    return None


def arguments():
    parser = argparse.ArgumentParser()
    parser.add_argument("--browser", required=True, help="the packed demo browser")
    parser.add_argument("--engine", help="the plain kibrowser executable")
    parser.add_argument("--kibpack", help="the packer")
    parser.add_argument("--demo", help="the demo project folder")
    parser.add_argument("--refuse-memfd", help="a library for LD_PRELOAD that makes in-memory files fail")
    parser.add_argument("--environment-guard", help="a library for LD_PRELOAD that notes changes of the environment")
    parser.add_argument("--windowed", action="store_true", help="the engine has the windowed browser")
    parser.add_argument("--keep", action="store_true", help="keep the scenario's files")
    args = parser.parse_args()
    if args.windowed and args.engine:
        # Built with the Qt platform, but does the executable run windows yet?
        usage = subprocess.run([args.engine, "--help"], capture_output=True, text=True).stdout
        if "--screenshot" not in usage:
            print("note: this kibrowser has no windowed run path; windowed checks are skipped")
            args.windowed = False
    return args


def run(scenario):
    """Runs `scenario(args, workdir)`, a function raising AssertionError on a
    fault and Skip when it cannot run here; maps that to ctest's exit codes."""
    args = arguments()
    workdir = tempfile.mkdtemp(prefix="kib-e2e-")
    try:
        scenario(args, workdir)
    except Skip as skip:
        print("SKIPPED: %s" % skip)
        sys.exit(SKIP_CODE)
    except AssertionError as fault:
        traceback.print_exc()
        print("FAILED: %s" % fault)
        print("(files kept in %s)" % workdir)
        sys.exit(1)
    if not args.keep:
        shutil.rmtree(workdir, ignore_errors=True)
    print("passed")


def read_bmp(path):
    """(width, height, pixel(x, y) -> (r, g, b)) of a 24- or 32-bit BMP file."""
    import struct
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack("<I", data[10:14])[0]
    width, height = struct.unpack("<ii", data[18:26])
    bpp = struct.unpack("<H", data[28:30])[0]
    check(bpp in (24, 32), "%s: %d bits a pixel" % (path, bpp))
    step = bpp // 8
    row = (width * step + 3) // 4 * 4

    def pixel(x, y):
        line = height - 1 - y if height > 0 else y
        i = offset + line * row + x * step
        return (data[i + 2], data[i + 1], data[i])
    return width, abs(height), pixel


def shown_picture(display, rect, pictures, key=(255, 0, 255)):
    """Which of `pictures` (name -> BMP path, all of `rect`'s size) the screen
    shows in `rect`, or None. Only pixels where the pictures disagree and none
    is key-coloured decide; a picture is shown when the screen agrees with it
    on nine in ten of them."""
    read = {name: read_bmp(path)[2] for name, path in pictures.items()}
    now = display.screenshot(rect)
    deciding = []
    for y in range(rect.h):
        for x in range(rect.w):
            colours = {name: pixel(x, y) for name, pixel in read.items()}
            if key not in colours.values() and len(set(colours.values())) > 1:
                deciding.append((x, y, colours))
    check(deciding, "the pictures %s look the same" % ", ".join(pictures))
    for name in pictures:
        agree = sum(now.pixel(rect.x + x, rect.y + y) == colours[name] for x, y, colours in deciding)
        if agree >= 0.9 * len(deciding):
            return name
    return None


def outline_agreement(display, background, window, skin, corner, key=(255, 0, 255), right=False):
    """How well the window's outline follows its skin in a corner of `corner`
    (w, h) pixels that nine-piece stretching leaves as drawn: the top-left
    one, or the top-right one (which moves with the window's width) when
    `right`. Gives the share of key-coloured skin pixels where the screen
    still shows `background` (the screen before the window came), and the
    share of other pixels where it does not."""
    skin_width, _, pixel = read_bmp(skin)
    skin_x = skin_width - corner[0] if right else 0
    screen_x = window.x + (window.w - corner[0] if right else 0)
    now = display.screenshot(Rect(screen_x, window.y, corner[0], corner[1]))
    cut = [0, 0]
    kept = [0, 0]
    for y in range(corner[1]):
        for x in range(corner[0]):
            shows_background = now.pixel(screen_x + x, window.y + y) == background.pixel(screen_x + x, window.y + y)
            if pixel(skin_x + x, y) == key:
                cut[0] += 1
                cut[1] += shows_background
            else:
                kept[0] += 1
                kept[1] += not shows_background
    return (cut[1] / max(cut[0], 1), kept[1] / max(kept[0], 1))


@contextlib.contextmanager
def watched(browser, display, work):
    """Runs a scenario's steps with `browser`: on a failure keeps a picture of
    the screen in `work` and prints the browser's output; stops it in any case."""
    try:
        yield browser
    except AssertionError:
        display.save_screen(os.path.join(work, "failure.png"))
        print(browser.output())
        raise
    finally:
        browser.stop()


def demo_with_web_keys(demo, work, folder, keys):
    """A copy of the demo project in `work`/`folder` whose main Web block
    starts with the given key lines (as "Key=value" texts)."""
    project = os.path.join(work, folder)
    shutil.copytree(demo, project)
    config = os.path.join(project, "Config.KIB")
    with open(config, "rb") as f:
        text = f.read()
    marker = b"Object=Web\r\n" if b"Object=Web\r\n" in text else b"Object=Web\n"
    newline = b"\r\n" if marker.endswith(b"\r\n") else b"\n"
    check(marker in text, "the demo has no Web block")
    text = text.replace(marker, marker + b"".join(key.encode() + newline for key in keys), 1)
    with open(config, "wb") as f:
        f.write(text)
    return project


def exit_by_button(display, browser, layout, origin):
    """Presses the Exit button of the main window whose top left is `origin`;
    the browser must end normally."""
    display.click(*layout.bounds("Exit").moved(*origin).center)
    code = browser.wait_exit()
    check(code == 0, "the exit button ended the browser with %d:\n%s" % (code, browser.output()))


def type_address(display, browser, layout, address):
    """Clicks into the address box, replaces its text and presses Return."""
    main = browser.main_rect()
    display.click(*layout.bounds("Address").moved(main.x, main.y).center)
    display.key("ctrl+a")
    display.type(address)
    display.key("Return")


def skin_shows(display, window, skin, previous, corner):
    """The share of the pixels in the skin's top-left `corner` where `skin`
    differs from `previous` that the screen shows in `skin`'s colour: near 1
    once the window wears the new skin, near 0 while it wears the old one."""
    _, _, new = read_bmp(skin)
    _, _, old = read_bmp(previous)
    now = display.screenshot(Rect(window.x, window.y, corner[0], corner[1]))
    differing = [(x, y) for y in range(corner[1]) for x in range(corner[0]) if new(x, y) != old(x, y)]
    check(differing, "%s and %s look the same" % (skin, previous))
    return sum(now.pixel(window.x + x, window.y + y) == new(x, y) for x, y in differing) / len(differing)


def note_box(browser, layout):
    """Where the note box of the demo's notes panel is on the screen."""
    panel = wait_until(lambda: browser.window_of_size(layout.bounds("Notes").size), 10, "the notes panel")
    where = browser.display.geometry(panel)
    return layout.bounds("Note").moved(where.x, where.y)


def settled_note(browser, layout, timeout=15):
    """The picture of the note box once it has stopped changing (the panel
    is painted a moment after it appears)."""
    box = note_box(browser, layout)
    last = [browser.display.screenshot(box)]

    def steady():
        time.sleep(0.3)
        now = browser.display.screenshot(box)
        same = now.differing_pixels(last[0]) == 0 and any(now.rgb)
        last[0] = now
        return same
    wait_until(steady, timeout, "the note box to settle")
    return last[0]


def wait_for_report(browser, layout, before, timeout=20):
    """Waits until a probe page has written its report into the note box,
    whose picture was `before`."""
    box = note_box(browser, layout)
    wait_until(lambda: browser.display.screenshot(box).differing_pixels(before) > 20, timeout,
               "the page's report in the note box")


def end_with_message_box(browser, display, title, timeout=60):
    """Waits for a start that fails to end by itself. The message box it shows
    (a window named `title`) is closed as a person would close it. Returns
    (exit code, output, the box's window class or None)."""
    shown = [None]

    def ended_or_box():
        if not browser.running():
            return True
        found = display.run("xdotool", "search", "--name", "^%s$" % title, check_exit=False).split()
        for window in found:
            kind = display.run("xprop", "-id", window, "WM_CLASS", check_exit=False)
            shown[0] = kind
            # A dialog program is ended as a whole; the browser's own box
            # closes when its window goes.
            display.run("xdotool", "windowkill" if "xmessage" in kind.lower() else "windowclose", window,
                        check_exit=False)
        return False
    try:
        wait_until(ended_or_box, timeout, "the failed start to end", interval=0.3)
        code = browser.wait_exit(10)
    finally:
        browser.stop()
    return code, browser.output(), shown[0]


# Every file of the system's Qt 6 packages lies in these folders or is one of
# the libQt6 libraries; a private mount namespace covers them all.
QT_FOLDERS = ("/usr/lib/*/qt6", "/usr/lib/qt6", "/usr/share/qt6")
QT_LIBRARIES = "/usr/lib/*/libQt6*"


def without_system_qt(command, hide=("folders", "libraries")):
    """`command` wrapped to run where the system's Qt 6 cannot be reached:
    in a mount namespace of its own, empty file systems cover Qt's folders
    and an empty file covers every libQt6 library. Raises Skip where mount
    namespaces are not allowed."""
    need("unshare")
    probe = subprocess.run(["unshare", "-m", "true"], capture_output=True)
    if probe.returncode != 0:
        raise Skip("no mount namespaces here (unshare -m: %s)" % probe.stderr.decode(errors="replace").strip())
    mount = shutil.which("mount") or "/bin/mount"
    script = "set -e; mount() { %s \"$@\"; }; mount --make-rprivate /; " % mount
    if "folders" in hide:
        script += "for d in %s; do if [ -d \"$d\" ]; then mount -t tmpfs -o ro none \"$d\"; fi; done; " % \
            " ".join(QT_FOLDERS)
    if "helper" in hide:
        script += "mount -t tmpfs -o ro none /usr/lib/qt6; "
    if "data" in hide:
        script += "mount -t tmpfs -o ro none /usr/share/qt6; "
    if "libraries" in hide:
        script += "for f in %s; do if [ -f \"$f\" ] && [ ! -L \"$f\" ]; then mount --bind /dev/null \"$f\"; fi; " \
                  "done; " % QT_LIBRARIES
    script += "exec \"$@\""
    return [shutil.which("unshare"), "-m", shutil.which("bash"), "-c", script, "hide-qt"] + list(command)


def skin_corner_agreement(display, window, skin, corner, key=(255, 0, 255)):
    """The share of the skin's pixels in its top-left `corner` (left as drawn
    by nine-piece stretching), key colour aside, that the screen shows at
    the window's top left."""
    _, _, pixel = read_bmp(skin)
    now = display.screenshot(Rect(window.x, window.y, corner[0], corner[1]))
    drawn = [(x, y) for y in range(corner[1]) for x in range(corner[0]) if pixel(x, y) != key]
    return sum(now.pixel(window.x + x, window.y + y) == pixel(x, y) for x, y in drawn) / len(drawn)


def colours_in(display, rect):
    """How many different colours the screen shows in `rect` (every third
    pixel): a page with text and pictures shows hundreds, an empty view one."""
    shot = display.screenshot(rect)
    return len({shot.pixel(x, y) for y in range(rect.y, rect.y + rect.h, 3) for x in range(rect.x, rect.x + rect.w, 3)})


def wait_skin_and_page(display, browser, home, packed, skin, corner):
    """Waits until the demo's main window shows its skin and its main view a
    page; `packed` is the browser, for the layout. Returns the layout and
    the window's rectangle."""
    browser.find_main_window(size=(960, 640), timeout=60)
    layout = Layout(packed, home)
    window = browser.main_rect()
    wait_until(lambda: skin_corner_agreement(display, window, skin, corner) > 0.8, 20, "the skin on the screen")
    web = layout.bounds("Main Web").moved(window.x, window.y)
    wait_until(lambda: colours_in(display, web) > 150, 30, "the first page in the main view")
    return layout, window
