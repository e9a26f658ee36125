#!/usr/bin/env python3
"""Screens of more than one device pixel a logical pixel (Xvfb with the
toolkit's scale factor 2 and 1.5): a small project with and without `@2x`
pictures beside its skin. The window keeps its logical layout (device size =
logical size times the scale); the screen shows, at the skin's cut edge,
exactly the drawing expected from the picture that should be used (scaled
by averaging where its size is not the device size); the
window's outline (where it takes the pointer) follows that drawing to the
device pixel, and so does the cut corner of an image button on it; and a picture scaled by 1.5 keeps its thin lines even."""

import json
import os
import struct
import subprocess
from fractions import Fraction

import kibe2e
from kibe2e import check

KEY = (255, 0, 255)
BLUE = (0x20, 0x40, 0xC0)   # the skin's body
GREEN = (0x20, 0xA0, 0x40)  # the @2x skin's body: tells which picture is drawn
DARK = (0x20, 0x20, 0x20)
SIZE = (240, 160)           # the skin, in logical pixels
LINES = (100, 103)          # one-pixel dark lines of the skin, rows 60 to 139
CUT = 40                    # the skin keys out x + y < CUT
CUT_2X = 81                 # the @2x skin keys out x + y < CUT_2X (an edge a logical pixel can't draw)
ORANGE = (0xE0, 0x80, 0x20)  # the button's picture
YELLOW = (0xE0, 0xD0, 0x20)  # its @2x picture
BUTTON = (161, 21, 40)       # the button's left, top and size in logical pixels (between device pixels at 1.5)
BUTTON_CUT, BUTTON_CUT_2X = 10, 21
AWAY = (1500, 900)           # the pointer, far from the window


def write_bmp(path, width, height, pixel):
    row = (width * 3 + 3) // 4 * 4
    lines = []
    for y in reversed(range(height)):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        lines.append(bytes(line) + b"\0" * (row - width * 3))
    pixels = b"".join(lines)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def skin_pixel(x, y):
    if x + y < CUT:
        return KEY
    if x in LINES and 60 <= y < 140:
        return DARK
    return BLUE


def skin_2x_pixel(x, y):
    return KEY if x + y < CUT_2X else GREEN


def button_pixel(x, y):
    return KEY if x + y < BUTTON_CUT else ORANGE


def button_2x_pixel(x, y):
    return KEY if x + y < BUTTON_CUT_2X else YELLOW


CONFIG = """KIB
Project=High density
Object=MainDialog
Width=240
Height=160
Position=Upper Left
InvisibleColor=$FF00FF
ILeft=60
ITop=60
IRight=180
IBottom=100
NormalState=Normal
end
Object=Button
Name=Decoy
Parent=Main Dialog
Mask=Graphics\\Button.bmp
InvisibleColor=$FF00FF
Alignment=left,top
end
Object=Button
Name=Corner
Parent=Main Dialog
Mask=Graphics\\Button.bmp
InvisibleColor=$FF00FF
Alignment=left,top
end
Object=State
Name=Normal
Object=MainDialog
Bitmap=Graphics\\Skin.bmp
end
Object=Button
Name=Decoy
Left=160
Top=100
end
Object=Button
Name=Corner
Left=161
Top=21
end
endState
"""


def make_project(root, with_2x):
    # The @2x file is named in other letter case than the project says, as
    # a project made on Windows may be.
    write_bmp(os.path.join(root, "graphics", "skin.bmp"), SIZE[0], SIZE[1], skin_pixel)
    write_bmp(os.path.join(root, "graphics", "button.bmp"), BUTTON[2], BUTTON[2], button_pixel)
    if with_2x:
        write_bmp(os.path.join(root, "graphics", "SKIN@2x.BMP"), SIZE[0] * 2, SIZE[1] * 2, skin_2x_pixel)
        write_bmp(os.path.join(root, "graphics", "Button@2x.bmp"), BUTTON[2] * 2, BUTTON[2] * 2, button_2x_pixel)
    with open(os.path.join(root, "Config.KIB"), "w", newline="\r\n") as f:
        f.write(CONFIG)


def overlaps(index, step):
    """(source pixel, share of device pixel `index`) along one axis, when each
    device pixel covers `step` source pixels."""
    start, end = index * step, (index + 1) * step
    out = []
    i = int(start)
    while i < end:
        share = (min(end, i + 1) - max(start, i)) / step
        if share > 0:
            out.append((i, share))
        i += 1
    return out


def expected(x, y, scale, with_2x, cuts=(CUT, CUT_2X)):
    """'kept' or 'cut': whether device pixel (x, y) belongs to the window.
    Scaling averages the source area under each device pixel; the share on
    the skin's body, as alpha 0..255, must be above 100 (the engine's
    outline threshold). Kept pixels show the body's colour alone, since
    keyed-out pixels add nothing to the colour."""
    step, cut = (Fraction(2) / scale, cuts[1]) if with_2x else (Fraction(1) / scale, cuts[0])
    cover = sum(sx * sy for i, sx in overlaps(x, step) for j, sy in overlaps(y, step) if i + j >= cut)
    return "kept" if round(cover * 255) > 100 else "cut"


def window_under(display, x, y):
    display.move(x, y)
    values = dict(line.split("=", 1) for line in display.run("xdotool", "getmouselocation", "--shell").split())
    return int(values["WINDOW"])


def run_case(args, work, scale, with_2x):
    name = "scale %s %s @2x" % (scale, "with" if with_2x else "without")
    project = os.path.join(work, "project-%s-%d" % (str(scale).replace(".", "_"), with_2x))
    make_project(project, with_2x)
    home = kibe2e.Home(os.path.join(work, "home-%s-%d" % (str(scale).replace(".", "_"), with_2x)))
    body = GREEN if with_2x else BLUE
    device = (int(SIZE[0] * scale), int(SIZE[1] * scale))

    # The check and its layout stay in logical pixels, whatever the screen.
    env = dict(os.environ, QT_SCALE_FACTOR=str(scale))
    result = subprocess.run([args.engine, "--check", project, "--json"], env=home.env(env),
                            capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, name + ": the check failed: " + result.stderr)
    reported = kibe2e.Rect(*json.loads(result.stdout)["window"]["bounds"])
    check(reported == kibe2e.Rect(0, 0, *SIZE), name + ": the check reports %r" % reported)

    with kibe2e.Display() as display:
        display.move(*AWAY)
        background = display.screenshot()
        browser_env = dict(display.env(), QT_SCALE_FACTOR=str(scale))
        browser = kibe2e.Browser(display, args.engine, home, args=[project], env=browser_env)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=device)
            main = browser.main_rect()
            check((main.x, main.y) == (0, 0), name + ": the window is at %r" % main)
            corner = kibe2e.Rect(0, 0, 130, 130)
            exact = Fraction(str(scale))
            corner_wants = {(x, y): expected(x, y, exact, with_2x) for y in range(corner.h) for x in range(corner.w)}

            def drawn_as_expected():
                shot = display.screenshot(corner)
                wrong = []
                for y in range(corner.h):
                    for x in range(corner.w):
                        want = corner_wants[(x, y)]
                        colour = background.pixel(x, y) if want == "cut" else body
                        if shot.pixel(x, y) != colour:
                            wrong.append((x, y, want, shot.pixel(x, y)))
                return wrong
            try:
                kibe2e.wait_until(lambda: not drawn_as_expected(), 15, "the expected drawing")
            except AssertionError:
                wrong = drawn_as_expected()
                raise AssertionError("%s: %d pixels of the skin's corner differ from the expected drawing, "
                                     "such as %r" % (name, len(wrong), wrong[:5]))

            # The button on the skin: its cut corner shows the skin beneath
            # (neither the key colour nor black), to the device pixel. (The
            # window gives the keyboard focus, and its mark, to the first
            # button: the decoy.)
            button = kibe2e.Rect(int(BUTTON[0] * scale + 0.5), int(BUTTON[1] * scale + 0.5), 24, 24)
            button_body = YELLOW if with_2x else ORANGE
            button_wants = {(x, y): expected(x, y, exact, with_2x, (BUTTON_CUT, BUTTON_CUT_2X))
                            for y in range(button.h) for x in range(button.w)}

            def button_as_expected():
                shot = display.screenshot(button)
                wrong = []
                for y in range(button.h):
                    for x in range(button.w):
                        want = button_wants[(x, y)]
                        colour = body if want == "cut" else button_body
                        if shot.pixel(button.x + x, button.y + y) != colour:
                            wrong.append((x, y, want, shot.pixel(button.x + x, button.y + y)))
                return wrong
            try:
                kibe2e.wait_until(lambda: not button_as_expected(), 10, "the button's expected drawing")
            except AssertionError:
                wrong = button_as_expected()
                raise AssertionError("%s: %d pixels of the button's corner differ from the expected drawing, "
                                     "such as %r" % (name, len(wrong), wrong[:5]))

            # The outline: along a row, the last device pixel cut away is
            # not the window, the one beside it is.
            for row in (4, 11, 30):
                states = [corner_wants[(x, row)] for x in range(130)]
                inside = states.index("kept")
                outside = inside - 1
                check(window_under(display, outside, row) != browser.main,
                      "%s: the pointer at (%d, %d), outside the outline, is over the window" % (name, outside, row))
                check(window_under(display, inside, row) == browser.main,
                      "%s: the pointer at (%d, %d), inside the outline, is not over the window" % (name, inside, row))
            display.move(*AWAY)

            if not with_2x:
                # Thin lines keep the same weight wherever they fall on the
                # device pixel grid: each of the two lines darkens the row by
                # as much as the other.
                y = int(120 * scale)
                shot = display.screenshot(kibe2e.Rect(0, y, device[0], 1))

                def ink(x_from, x_to):
                    return sum((BLUE[2] - shot.pixel(x, y)[2]) / (BLUE[2] - DARK[2]) for x in range(x_from, x_to))
                left = ink(int(LINES[0] * scale) - 2, int((LINES[0] + LINES[1]) / 2 * scale))
                right = ink(int((LINES[0] + LINES[1]) / 2 * scale), int(LINES[1] * scale) + 4)
                check(abs(left - scale) < 0.1 and abs(right - scale) < 0.1,
                      "%s: the lines are %.2f and %.2f device pixels wide, not %s each" % (name, left, right, scale))


def scenario(args, work):
    if not args.windowed or not args.engine:
        raise kibe2e.Skip("this build has no windowed browser")
    for scale in (2, 1.5):
        for with_2x in (False, True):
            run_case(args, work, scale, with_2x)


if __name__ == "__main__":
    kibe2e.run(scenario)
