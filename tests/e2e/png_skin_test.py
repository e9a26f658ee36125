#!/usr/bin/env python3
"""A skin drawn as a PNG with a transparent background, as a web designer
exports one, and no InvisibleColor: the window's outline follows the
picture's alpha (pixels of alpha 100 or less are outside, the others
inside and drawn in their own colour), its opaque black pixels stay (black
is the key only where a project says so), and `--check` finds nothing to
say about it. Also a button with a PNG picture on it, cut the same way."""

import json
import os
import struct
import subprocess
import zlib

import kibe2e
from kibe2e import check

SIZE = (400, 240)
BLUE = (0x20, 0x40, 0xC0)    # the body, opaque
RED = (0xC8, 0x28, 0x28)     # a band of alpha 60: outside
ORANGE = (0xDC, 0x8C, 0x1E)  # a band of alpha 180: inside, at full strength
BLACK = (0, 0, 0)            # an opaque black square: stays
SQUARE = (300, 160, 20)
GREEN = (0x20, 0xA0, 0x40)   # the button
BUTTON = (100, 30, 24)       # left, top, size; its top-left triangle is transparent
AWAY = (1500, 900)


def write_png(path, width, height, pixel):
    """An 8-bit RGBA PNG, not interlaced."""
    raw = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def skin_pixel(x, y):
    if x + y < 30:
        return (0, 0, 0, 0)
    if x + y < 40:
        return RED + (60,)
    if x + y < 50:
        return ORANGE + (180,)
    if SQUARE[0] <= x < SQUARE[0] + SQUARE[2] and SQUARE[1] <= y < SQUARE[1] + SQUARE[2]:
        return BLACK + (255,)
    return BLUE + (255,)


def button_pixel(x, y):
    return (255, 255, 255, 0) if x + y < 10 else GREEN + (255,)


def expected_skin(x, y):
    if x + y < 40:
        return None  # what lies beneath
    if x + y < 50:
        return ORANGE
    if SQUARE[0] <= x < SQUARE[0] + SQUARE[2] and SQUARE[1] <= y < SQUARE[1] + SQUARE[2]:
        return BLACK
    return BLUE


CONFIG = """KIB
Project=PNG skin
Object=MainDialog
Width=400
Height=240
Position=Upper Left
ILeft=60
ITop=60
IRight=340
IBottom=180
NormalState=Normal
end
Object=Button
Name=Go
Parent=Main Dialog
Mask=Graphics\\go.png
Alignment=left,top
end
Object=State
Name=Normal
Object=MainDialog
Bitmap=Graphics\\skin.png
end
Object=Button
Name=Go
Left=%d
Top=%d
end
endState
""" % (BUTTON[0], BUTTON[1])


def scenario(args, work):
    if not args.windowed or not args.engine:
        raise kibe2e.Skip("this build has no windowed browser")
    project = os.path.join(work, "project")
    write_png(os.path.join(project, "Graphics", "skin.png"), SIZE[0], SIZE[1], skin_pixel)
    write_png(os.path.join(project, "Graphics", "go.png"), BUTTON[2], BUTTON[2], button_pixel)
    with open(os.path.join(project, "Config.KIB"), "w", newline="\r\n") as f:
        f.write(CONFIG)
    home = kibe2e.Home(os.path.join(work, "home"))

    result = subprocess.run([args.engine, "--check", project, "--json"], env=home.env(os.environ),
                            capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, "the check failed: " + result.stdout + result.stderr)
    report = json.loads(result.stdout)
    check(report["problems"] == [], "the check reports %r" % report["problems"])
    check(kibe2e.Rect(*report["window"]["bounds"]) == kibe2e.Rect(0, 0, *SIZE),
          "the check reports the window at %r" % report["window"]["bounds"])

    with kibe2e.Display() as display:
        display.move(*AWAY)
        background = display.screenshot()
        browser = kibe2e.Browser(display, args.engine, home, args=[project])
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=SIZE)
            area = kibe2e.Rect(0, 0, SIZE[0], SIZE[1])

            def wrong_pixels():
                shot = display.screenshot(area)
                wrong = []
                for y in range(area.h):
                    for x in range(area.w):
                        bx, by = x - BUTTON[0], y - BUTTON[1]
                        if 0 <= bx < BUTTON[2] and 0 <= by < BUTTON[2]:
                            # The focus mark, one pixel inside the button's edge, is the toolkit's.
                            if bx + by >= 10 and (bx in (1, BUTTON[2] - 2) or by in (1, BUTTON[2] - 2)):
                                continue
                            want = expected_skin(x, y) if bx + by < 10 else GREEN
                        else:
                            want = expected_skin(x, y)
                        if want is None:
                            want = background.pixel(x, y)
                        if shot.pixel(x, y) != want:
                            wrong.append((x, y, shot.pixel(x, y), want))
                return wrong
            try:
                kibe2e.wait_until(lambda: not wrong_pixels(), 15, "the skin drawn and cut by its alpha")
            except AssertionError:
                wrong = wrong_pixels()
                raise AssertionError("%d pixels differ from the PNG skin's expected drawing, such as %r"
                                     % (len(wrong), wrong[:5]))


if __name__ == "__main__":
    kibe2e.run(scenario)
