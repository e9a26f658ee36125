#!/usr/bin/env python3
"""Draws the pictures and sounds of the demo browser project (examples/demo).

Only the Python 3 standard library is used: pictures are written as 24-bit
BMP files with `struct`, sounds as 16-bit mono WAV files with `wave`.

    python3 tools/make_demo_art.py [PROJECT_DIR]

PROJECT_DIR defaults to examples/demo beside this script's parent folder. The
script rewrites PROJECT_DIR/Graphics and PROJECT_DIR/Sounds; the output is the
same on every run, so the committed files can be checked against it.

Every skin is drawn on the key colour magenta (255, 0, 255): the project
declares it as the transparent colour (InvisibleColor=16711935), so those
pixels fall outside the window outline. Edges that touch the key colour are
drawn hard, without smoothing, because a blended pixel would no longer be the
exact key colour and would show as a pink fringe. Shapes inside a picture are
smoothed by supersampling.
"""

import math
import os
import random
import struct
import sys
import wave

KEY = (255, 0, 255)

# Palette: a dark slate frame, a blue accent, a coral warning colour.
FRAME = (23, 27, 38)
BAR = (34, 40, 56)
BAR_HI = (48, 56, 76)
LINE = (44, 51, 70)
FIELD = (43, 50, 68)
FIELD_LINE = (58, 66, 88)
CARD = (27, 32, 48)
CARD_LINE = (52, 60, 82)
TEXT = (232, 236, 244)
MUTED = (140, 149, 168)
DIM = (78, 86, 105)
ACCENT = (91, 141, 239)
ACCENT_DARK = (62, 104, 196)
TEAL = (54, 194, 180)
CORAL = (240, 112, 106)
CORAL_DARK = (196, 78, 74)
PAPER = (245, 247, 251)

# Geometry of the main skin, shared with Config.KIB (ILeft, ITop, IRight, IBottom).
SKIN_W, SKIN_H = 560, 380
INNER = (260, 100, 310, 220)


class Canvas:
    def __init__(self, width, height, color=KEY):
        self.w = width
        self.h = height
        self.px = [list(color) for _ in range(width * height)]

    def get(self, x, y):
        return tuple(self.px[y * self.w + x])

    def put(self, x, y, color):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y * self.w + x] = list(color)

    def blend(self, x, y, color, a):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        p = self.px[y * self.w + x]
        if tuple(p) == KEY:  # never smooth into the transparent colour
            if a >= 0.5:
                self.px[y * self.w + x] = list(color)
            return
        if a >= 1:
            self.px[y * self.w + x] = list(color)
            return
        for i in range(3):
            p[i] = int(round(p[i] + (color[i] - p[i]) * a))

    def rect(self, x0, y0, x1, y1, color):
        for y in range(max(0, y0), min(self.h, y1)):
            row = y * self.w
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[row + x] = list(color)

    def hline(self, x0, x1, y, color):
        self.rect(x0, y, x1, y + 1, color)

    def vline(self, x, y0, y1, color):
        self.rect(x, y0, x + 1, y1, color)

    def save_bmp(self, path):
        row_bytes = self.w * 3
        pad = (4 - row_bytes % 4) % 4
        size = (row_bytes + pad) * self.h
        out = bytearray()
        out += struct.pack("<2sIHHI", b"BM", 54 + size, 0, 0, 54)
        out += struct.pack("<IiiHHIIiiII", 40, self.w, self.h, 1, 24, 0, size, 2835, 2835, 0, 0)
        for y in range(self.h - 1, -1, -1):  # BMP rows run bottom to top
            row = y * self.w
            for x in range(self.w):
                r, g, b = self.px[row + x]
                out += bytes((b, g, r))
            out += b"\0" * pad
        with open(path, "wb") as f:
            f.write(out)


# ---------------------------------------------------------------- shapes
# A shape is a function inside(x, y) on real coordinates (pixel centres sit at
# .5). `paint` samples it 4 x 4 times a pixel inside its bounding box.

def paint(cv, inside, color, box, ss=4, hard=False):
    x0, y0, x1, y1 = (int(math.floor(box[0])), int(math.floor(box[1])),
                      int(math.ceil(box[2])), int(math.ceil(box[3])))
    for y in range(max(0, y0), min(cv.h, y1)):
        for x in range(max(0, x0), min(cv.w, x1)):
            if hard:
                if inside(x + 0.5, y + 0.5):
                    cv.put(x, y, color)
                continue
            n = 0
            for sy in range(ss):
                for sx in range(ss):
                    if inside(x + (sx + 0.5) / ss, y + (sy + 0.5) / ss):
                        n += 1
            if n:
                cv.blend(x, y, color, n / (ss * ss))


def rrect_fn(x0, y0, x1, y1, r, corners=(1, 1, 1, 1)):
    """Rounded rectangle; corners are top-left, top-right, bottom-right, bottom-left."""
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        for on, cx, cy, sx, sy in ((corners[0], x0 + r, y0 + r, -1, -1),
                                   (corners[1], x1 - r, y0 + r, 1, -1),
                                   (corners[2], x1 - r, y1 - r, 1, 1),
                                   (corners[3], x0 + r, y1 - r, -1, 1)):
            if on and (x - cx) * sx > 0 and (y - cy) * sy > 0:
                return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
        return True
    return inside


def rrect(cv, x0, y0, x1, y1, r, color, corners=(1, 1, 1, 1), hard=False):
    paint(cv, rrect_fn(x0, y0, x1, y1, r, corners), color, (x0, y0, x1, y1), hard=hard)


def framed(cv, x0, y0, x1, y1, r, fill, line, hard=False, corners=(1, 1, 1, 1)):
    """A rounded box with a one-pixel border."""
    rrect(cv, x0, y0, x1, y1, r, line, corners, hard=hard)
    rrect(cv, x0 + 1, y0 + 1, x1 - 1, y1 - 1, max(0, r - 1), fill, corners)


def seg_fn(ax, ay, bx, by, w):
    """A stroke from a to b, `w` wide, with round ends."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / ll))
        px, py = ax + t * dx, ay + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def stroke(cv, pts, w, color):
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        paint(cv, seg_fn(ax, ay, bx, by, w), color,
              (min(ax, bx) - w, min(ay, by) - w, max(ax, bx) + w, max(ay, by) + w))


def poly_fn(pts):
    def inside(x, y):
        c = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def poly(cv, pts, color):
    xs = [p[0] for p in pts]
    ys = [p[1] for p in pts]
    paint(cv, poly_fn(pts), color, (min(xs), min(ys), max(xs) + 1, max(ys) + 1))


def disc(cv, cx, cy, r, color):
    paint(cv, lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color,
          (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))


def arc(cv, cx, cy, r, w, a0, a1, color):
    """A ring segment from angle a0 to a1 (degrees, 0 = east, clockwise on screen)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > w / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    paint(cv, inside, color, (cx - r - w, cy - r - w, cx + r + w, cy + r + w))


# ---------------------------------------------------------------- pixel font
# A 5 x 7 capital font for the captions baked into buttons.
FONT = {
    "A": ".###.#...##...#######...##...##...#", "B": "####.#...##...#####.#...##...#####.",
    "C": ".###.#...##....#....#....#...#.###.", "D": "####.#...##...##...##...##...#####.",
    "E": "######....#....####.#....#....#####", "F": "######....#....####.#....#....#....",
    "G": ".###.#...##....#.####...##...#.####", "H": "#...##...##...#######...##...##...#",
    "I": ".###...#....#....#....#....#...###.", "J": "..###...#....#....#....##..#..##...",
    "K": "#...##..#.#.#..##...#.#..#..#.#...#", "L": "#....#....#....#....#....#....#####",
    "M": "#...###.###.#.##.#.##...##...##...#", "N": "#...##...###..##.#.##..###...##...#",
    "O": ".###.#...##...##...##...##...#.###.", "P": "####.#...##...#####.#....#....#....",
    "Q": ".###.#...##...##...##.#.##..#..##.#", "R": "####.#...##...#####.#.#..#..#.#...#",
    "S": ".#####....#.....###.....#....#####.", "T": "#####..#....#....#....#....#....#..",
    "U": "#...##...##...##...##...##...#.###.", "V": "#...##...##...##...##...#.#.#...#..",
    "W": "#...##...##...##.#.##.#.##.#..#.#..", "X": "#...##...#.#.#...#...#.#.#...##...#",
    "Y": "#...##...#.#.#...#....#....#....#..", "Z": "#####....#...#...#...#...#....#####",
    "0": ".###.#...##..###.#.###..##...#.###.", "1": "..#...##....#....#....#....#...###.",
    "2": ".###.#...#....#...#...#...#...#####", "3": "####.....#....#.###.....#....#####.",
    "+": ".......#....#..#####..#....#.......", "-": "...............#####...............",
    ".": "..............................##...", " ": "." * 35,
}


def text_width(s, spacing=2):
    return len(s) * (5 + spacing) - spacing


def text(cv, x, y, s, color, spacing=2):
    for ch in s:
        glyph = FONT[ch]
        for row in range(7):
            for col in range(5):
                if glyph[row * 5 + col] == "#":
                    cv.put(x + col, y + row, color)
        x += 5 + spacing


# ---------------------------------------------------------------- icons
# Each icon draws itself centred in a box of size s at (ox, oy).

def icon_back(cv, ox, oy, s, c):
    m = s / 2
    stroke(cv, [(ox + m + 4, oy + m), (ox + m - 5, oy + m)], 2.2, c)
    stroke(cv, [(ox + m - 1, oy + m - 5), (ox + m - 6, oy + m), (ox + m - 1, oy + m + 5)], 2.2, c)


def icon_forward(cv, ox, oy, s, c):
    m = s / 2
    stroke(cv, [(ox + m - 4, oy + m), (ox + m + 5, oy + m)], 2.2, c)
    stroke(cv, [(ox + m + 1, oy + m - 5), (ox + m + 6, oy + m), (ox + m + 1, oy + m + 5)], 2.2, c)


def icon_refresh(cv, ox, oy, s, c):
    m = s / 2
    arc(cv, ox + m, oy + m, 6, 2.2, 320, 250, c)
    poly(cv, [(ox + m + 1, oy + m - 10.5), (ox + m + 6.5, oy + m - 6), (ox + m + 0.5, oy + m - 2.5)], c)


def icon_home(cv, ox, oy, s, c):
    m = s / 2
    stroke(cv, [(ox + m - 8, oy + m - 0.5), (ox + m, oy + m - 7.5), (ox + m + 8, oy + m - 0.5)], 2.2, c)
    stroke(cv, [(ox + m - 5.5, oy + m - 1.5), (ox + m - 5.5, oy + m + 7), (ox + m + 5.5, oy + m + 7),
                (ox + m + 5.5, oy + m - 1.5)], 2, c)
    cv_rect_aa(cv, ox + m - 1.5, oy + m + 2, ox + m + 1.5, oy + m + 7, c)


def cv_rect_aa(cv, x0, y0, x1, y1, c):
    paint(cv, lambda x, y: x0 <= x <= x1 and y0 <= y <= y1, c, (x0, y0, x1, y1))


def icon_min(cv, ox, oy, s, c, h=None):
    h = h or s
    stroke(cv, [(ox + s / 2 - 5, oy + h / 2 + 3), (ox + s / 2 + 5, oy + h / 2 + 3)], 1.8, c)


def icon_max(cv, ox, oy, s, c, h=None):
    h = h or s
    x0, y0 = ox + s / 2 - 5, oy + h / 2 - 4.5
    stroke(cv, [(x0, y0), (x0 + 10, y0), (x0 + 10, y0 + 9), (x0, y0 + 9), (x0, y0)], 1.6, c)
    cv_rect_aa(cv, x0, y0, x0 + 10, y0 + 2, c)


def icon_close(cv, ox, oy, s, c, h=None, r=4.5):
    h = h or s
    cx, cy = ox + s / 2, oy + h / 2
    stroke(cv, [(cx - r, cy - r), (cx + r, cy + r)], 1.9, c)
    stroke(cv, [(cx - r, cy + r), (cx + r, cy - r)], 1.9, c)


def icon_grip(cv, ox, oy, s, c):
    for i in range(3):
        for j in range(2):
            disc(cv, ox + s / 2 - 2.5 + j * 5, oy + s / 2 - 5 + i * 5, 1.3, c)


def icon_resize(cv, ox, oy, s, c):
    for i in range(3):
        for j in range(3 - i):
            disc(cv, ox + s - 4 - j * 4.5, oy + s - 4 - i * 4.5, 1.2, c)


def icon_menu(cv, ox, oy, s, c):
    m = s / 2
    for dy in (-5, 0, 5):
        stroke(cv, [(ox + m - 6.5, oy + m + dy), (ox + m + 6.5, oy + m + dy)], 2, c)


def icon_search(cv, ox, oy, s, c):
    m = s / 2
    arc(cv, ox + m - 1.5, oy + m - 1.5, 5, 2, 0, 359.9, c)
    stroke(cv, [(ox + m + 2.2, oy + m + 2.2), (ox + m + 6.5, oy + m + 6.5)], 2.4, c)


def icon_look_normal(cv, ox, oy, s, c):
    x0, y0 = ox + s / 2 - 10, oy + s / 2 - 8
    stroke(cv, [(x0, y0), (x0 + 20, y0), (x0 + 20, y0 + 16), (x0, y0 + 16), (x0, y0)], 1.8, c)
    cv_rect_aa(cv, x0, y0, x0 + 20, y0 + 3.5, c)
    cv_rect_aa(cv, x0 + 2.5, y0 + 5.5, x0 + 7, y0 + 14, c)


def icon_look_compact(cv, ox, oy, s, c):
    x0, y0 = ox + s / 2 - 8, oy + s / 2 - 6
    stroke(cv, [(x0, y0), (x0 + 16, y0), (x0 + 16, y0 + 12), (x0, y0 + 12), (x0, y0)], 1.8, c)
    cv_rect_aa(cv, x0, y0, x0 + 16, y0 + 3, c)
    stroke(cv, [(x0 - 5, y0 - 4), (x0 - 2, y0 - 1)], 1.6, c)
    stroke(cv, [(x0 + 21, y0 + 16), (x0 + 18, y0 + 13)], 1.6, c)


def icon_look_popped(cv, ox, oy, s, c):
    x0, y0 = ox + s / 2 - 10, oy + s / 2 - 6
    stroke(cv, [(x0, y0), (x0 + 14, y0), (x0 + 14, y0 + 14), (x0, y0 + 14), (x0, y0)], 1.8, c)
    cv_rect_aa(cv, x0, y0, x0 + 14, y0 + 3, c)
    stroke(cv, [(x0 + 9, y0 + 5), (x0 + 19, y0 - 5)], 1.8, c)
    stroke(cv, [(x0 + 13, y0 - 5), (x0 + 19, y0 - 5), (x0 + 19, y0 + 1)], 1.8, c)


def icon_notes(cv, ox, oy, s, c):
    x0, y0 = ox + s / 2 - 7, oy + s / 2 - 9
    stroke(cv, [(x0 + 9, y0), (x0, y0), (x0, y0 + 18), (x0 + 14, y0 + 18), (x0 + 14, y0 + 5), (x0 + 9, y0),
                (x0 + 9, y0 + 5), (x0 + 14, y0 + 5)], 1.7, c)
    for i in range(3):
        stroke(cv, [(x0 + 3.5, y0 + 9 + i * 3), (x0 + 10.5, y0 + 9 + i * 3)], 1.4, c)


def icon_info(cv, ox, oy, s, c):
    m = s / 2
    arc(cv, ox + m, oy + m, 6.5, 1.6, 0, 359.9, c)
    disc(cv, ox + m, oy + m - 3.2, 1.2, c)
    stroke(cv, [(ox + m, oy + m - 0.5), (ox + m, oy + m + 3.5)], 1.8, c)


def icon_gallery(cv, ox, oy, s, c):
    x0, y0 = ox + s / 2 - 7, oy + s / 2 - 5.5
    stroke(cv, [(x0, y0), (x0 + 14, y0), (x0 + 14, y0 + 11), (x0, y0 + 11), (x0, y0)], 1.5, c)
    poly(cv, [(x0 + 1.5, y0 + 10), (x0 + 5.5, y0 + 5), (x0 + 8.5, y0 + 8), (x0 + 10, y0 + 6.5),
              (x0 + 12.5, y0 + 10)], c)
    disc(cv, x0 + 10.5, y0 + 3.2, 1.3, c)


def icon_bridge(cv, ox, oy, s, c):
    m = s / 2
    stroke(cv, [(ox + m - 3, oy + m - 5), (ox + m - 7, oy + m), (ox + m - 3, oy + m + 5)], 1.7, c)
    stroke(cv, [(ox + m + 3, oy + m - 5), (ox + m + 7, oy + m), (ox + m + 3, oy + m + 5)], 1.7, c)
    stroke(cv, [(ox + m + 1.2, oy + m - 6), (ox + m - 1.2, oy + m + 6)], 1.5, c)


def icon_folder(cv, ox, oy, s, c):
    x0, y0 = ox + s / 2 - 7.5, oy + s / 2 - 5.5
    stroke(cv, [(x0, y0 + 2), (x0, y0 + 11), (x0 + 15, y0 + 11), (x0 + 15, y0 + 2), (x0 + 7, y0 + 2),
                (x0 + 5.5, y0), (x0 + 0.5, y0), (x0, y0 + 2)], 1.5, c)


# ---------------------------------------------------------------- buttons
# Four looks of every button: normal, hover ("touched"), pressed, disabled.
LOOKS = ("n", "h", "p", "d")


def tool_button(w, h, icon, look, radius=8, bg=BAR, accent=ACCENT, accent_dark=ACCENT_DARK):
    """A rounded button on the key colour; the icon is drawn by `icon`."""
    cv = Canvas(w, h)
    if look == "n":
        framed(cv, 0, 0, w, h, radius, (42, 49, 68), (55, 63, 85), hard=True)
        color, dy = (205, 212, 226), 0
    elif look == "h":
        framed(cv, 0, 0, w, h, radius, (55, 64, 88), accent, hard=True)
        color, dy = (255, 255, 255), 0
    elif look == "p":
        framed(cv, 0, 0, w, h, radius, accent_dark, accent_dark, hard=True)
        color, dy = (255, 255, 255), 1
    else:
        framed(cv, 0, 0, w, h, radius, bg, (44, 51, 70), hard=True)
        color, dy = DIM, 0
    icon(cv, 0, dy, w, color) if h == w else icon(cv, 0, dy + (h - w) / 2, w, color)
    return cv


def window_button(w, h, icon, look, danger=False):
    """Flat buttons of the window tab: only hover and press show a plate."""
    cv = Canvas(w, h)
    hot = CORAL if danger else BAR_HI
    hot_dark = CORAL_DARK if danger else (64, 74, 100)
    if look == "n":
        rrect(cv, 0, 0, w, h, 6, BAR, hard=True)
        color = (196, 203, 218)
    elif look == "h":
        rrect(cv, 0, 0, w, h, 6, hot, hard=True)
        color = (255, 255, 255)
    elif look == "p":
        rrect(cv, 0, 0, w, h, 6, hot_dark, hard=True)
        color = (255, 255, 255)
    else:
        rrect(cv, 0, 0, w, h, 6, BAR, hard=True)
        color = DIM
    icon(cv, 0, 0, w, color, h)
    return cv


def flat_icon_button(w, h, icon, look, bg):
    """A small flat icon on a given background (grips, the search button)."""
    cv = Canvas(w, h)
    plate = {"n": bg, "h": BAR_HI, "p": ACCENT_DARK, "d": bg}[look]
    rrect(cv, 0, 0, w, h, 5, plate, hard=True)
    color = {"n": MUTED, "h": TEXT, "p": (255, 255, 255), "d": DIM}[look]
    icon(cv, 0, 0, w, color)
    return cv


def menu_item(w, h, icon, caption, look):
    cv = Canvas(w, h)
    if look == "n":
        rrect(cv, 0, 0, w, h, 6, CARD, hard=True)
        color, ic = TEXT, MUTED
    elif look == "h":
        rrect(cv, 0, 0, w, h, 6, ACCENT, hard=True)
        color, ic = (255, 255, 255), (255, 255, 255)
    elif look == "p":
        rrect(cv, 0, 0, w, h, 6, ACCENT_DARK, hard=True)
        color, ic = (255, 255, 255), (255, 255, 255)
    else:
        rrect(cv, 0, 0, w, h, 6, CARD, hard=True)
        color, ic = DIM, DIM
    icon(cv, 4, (h - 20) / 2, 20, ic)
    text(cv, 32, (h - 7) // 2, caption, color)
    return cv


def text_button(w, h, caption, look):
    cv = Canvas(w, h)
    if look == "n":
        framed(cv, 0, 0, w, h, 6, (42, 49, 68), (60, 69, 93), hard=True)
        color = TEXT
    elif look == "h":
        framed(cv, 0, 0, w, h, 6, ACCENT, ACCENT, hard=True)
        color = (255, 255, 255)
    elif look == "p":
        framed(cv, 0, 0, w, h, 6, ACCENT_DARK, ACCENT_DARK, hard=True)
        color = (255, 255, 255)
    else:
        framed(cv, 0, 0, w, h, 6, CARD, (44, 51, 70), hard=True)
        color = DIM
    text(cv, (w - text_width(caption)) // 2, (h - 7) // 2 + (1 if look == "p" else 0), caption, color)
    return cv


# ---------------------------------------------------------------- skins

def body(cv):
    """The window body below the tabs: rounded frame, toolbar band, status bar."""
    w, h = cv.w, cv.h
    rrect(cv, 0, 22, w, h, 14, FRAME, hard=True)
    # Tabs: the title tab on the left, the window-button tab on the right.
    rrect(cv, 12, 0, 236, 40, 10, BAR, corners=(1, 1, 0, 0), hard=True)
    rrect(cv, 452, 0, 548, 40, 10, BAR, corners=(1, 1, 0, 0), hard=True)
    cv.hline(22, 226, 0, BAR_HI)
    cv.hline(462, 538, 0, BAR_HI)


def toolbar(cv, y1=72):
    rrect(cv, 0, 22, cv.w, y1, 14, BAR, corners=(1, 1, 0, 0), hard=True)
    # the tabs flow into the toolbar
    cv.rect(12, 10, 236, 30, BAR)
    cv.rect(452, 10, 548, 30, BAR)
    cv.hline(0, cv.w, y1, LINE)


def field(cv, x0, y0, x1, y1):
    framed(cv, x0, y0, x1, y1, 8, FIELD, FIELD_LINE)


def card(cv, x0, y0, x1, y1, header=False):
    """A card for a web view. The main card has a title strip and nearly square
    corners, because the page covers it edge to edge."""
    if header:
        framed(cv, x0, y0, x1, y1, 9, CARD, CARD_LINE, corners=(1, 1, 0, 0))
        cv.hline(x0 + 1, x1 - 1, y0 + 23, CARD_LINE)
        cv.rect(x0 + 1, y0 + 24, x1 - 1, y1 - 1, PAPER)
    else:
        framed(cv, x0, y0, x1, y1, 9, CARD, CARD_LINE)


def status_bar(cv):
    cv.hline(14, cv.w - 14, 342, LINE)
    framed(cv, 324, 348, 530, 372, 8, (30, 35, 50), (44, 51, 70))
    disc(cv, 20, 360, 3, TEAL)


def skin_normal():
    cv = Canvas(SKIN_W, SKIN_H)
    body(cv)
    toolbar(cv)
    field(cv, 152, 34, 342, 62)
    field(cv, 352, 34, 506, 62)
    card(cv, 10, 78, 214, 260)
    card(cv, 10, 266, 214, 338)
    card(cv, 220, 78, 550, 338, header=True)
    status_bar(cv)
    return cv


def skin_compact():
    cv = Canvas(SKIN_W, SKIN_H)
    body(cv)
    toolbar(cv)
    field(cv, 152, 34, 342, 62)
    field(cv, 352, 34, 506, 62)
    card(cv, 10, 78, 550, 338, header=True)
    status_bar(cv)
    return cv


def skin_popped():
    cv = Canvas(SKIN_W, SKIN_H)
    body(cv)
    rrect(cv, 0, 22, cv.w, 34, 14, BAR, corners=(1, 1, 0, 0), hard=True)
    cv.rect(12, 10, 236, 30, BAR)
    cv.rect(452, 10, 548, 30, BAR)
    cv.hline(0, cv.w, 34, LINE)
    card(cv, 10, 40, 550, 338, header=True)
    status_bar(cv)
    return cv


def panel_dock():
    w, h = 56, 206
    cv = Canvas(w, h)
    framed(cv, 0, 0, w, h, 14, FRAME, LINE, hard=True)
    cv.hline(14, w - 14, 148, LINE)
    cv.rect(22, 4, 34, 6, ACCENT)
    return cv


def panel_menu():
    w, h = 184, 172
    cv = Canvas(w, h)
    # a small pointer towards the menu button above the right edge
    poly(cv, [(150, 0), (160, 8), (140, 8)], LINE)
    framed(cv, 0, 7, w, h, 12, CARD, CARD_LINE, hard=True)
    poly(cv, [(150, 2), (157, 9), (143, 9)], CARD)
    cv.hline(10, w - 10, 132, CARD_LINE)
    return cv


def panel_notes():
    w, h = 240, 140
    cv = Canvas(w, h)
    framed(cv, 0, 0, w, h, 14, FRAME, LINE, hard=True)
    rrect(cv, 1, 1, w - 1, 32, 13, BAR, corners=(1, 1, 0, 0))
    cv.hline(1, w - 1, 32, LINE)
    cv.rect(12, 9, 14, 24, TEAL)
    field(cv, 12, 42, 228, 70)
    return cv


# ---------------------------------------------------------------- sounds

def write_wav(path, samples, rate=22050):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767))))
                               for s in samples))


def click(rate=22050, length=0.035, pitch=2400.0, noise=0.35, gain=0.55, seed=1):
    rnd = random.Random(seed)
    n = int(rate * length)
    out = []
    lp = 0.0
    for i in range(n):
        t = i / rate
        env = math.exp(-t * 140)
        lp += (rnd.uniform(-1, 1) - lp) * 0.35
        out.append(gain * env * (math.sin(2 * math.pi * pitch * t) * (1 - noise) + lp * noise * 2))
    return out


def chime(notes, rate=22050, step=0.11, tail=0.45, gain=0.28):
    total = int(rate * (step * (len(notes) - 1) + tail))
    out = [0.0] * total
    for k, f in enumerate(notes):
        start = int(rate * step * k)
        for i in range(start, total):
            t = (i - start) / rate
            env = math.exp(-t * 7.0) * min(1.0, t * 400)
            out[i] += gain * env * (math.sin(2 * math.pi * f * t)
                                    + 0.3 * math.sin(2 * math.pi * 2 * f * t)
                                    + 0.08 * math.sin(2 * math.pi * 3 * f * t))
    peak = max(abs(s) for s in out) or 1
    return [s * 0.6 / peak for s in out]


# ---------------------------------------------------------------- output

def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    project = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "examples", "demo")
    gfx = os.path.join(project, "Graphics")
    snd = os.path.join(project, "Sounds")
    os.makedirs(gfx, exist_ok=True)
    os.makedirs(snd, exist_ok=True)

    def save(cv, name):
        cv.save_bmp(os.path.join(gfx, name + ".bmp"))

    save(skin_normal(), "skin_normal")
    save(skin_compact(), "skin_compact")
    save(skin_popped(), "skin_popped")
    save(panel_dock(), "panel_dock")
    save(panel_menu(), "panel_menu")
    save(panel_notes(), "panel_notes")

    for look in LOOKS:
        for name, icon in (("back", icon_back), ("forward", icon_forward),
                           ("refresh", icon_refresh), ("home", icon_home), ("menu", icon_menu)):
            save(tool_button(30, 30, icon, look), "%s_%s" % (name, look))
        for name, icon in (("look_normal", icon_look_normal), ("look_compact", icon_look_compact),
                           ("look_popped", icon_look_popped), ("notes", icon_notes)):
            save(tool_button(40, 40, icon, look, radius=10), "%s_%s" % (name, look))
        save(window_button(26, 22, icon_min, look), "min_" + look)
        save(window_button(26, 22, icon_max, look), "max_" + look)
        save(window_button(26, 22, icon_close, look, danger=True), "exit_" + look)
        save(flat_icon_button(18, 18, icon_grip, look, BAR), "move_" + look)
        save(flat_icon_button(18, 18, icon_resize, look, FRAME), "resize_" + look)
        save(flat_icon_button(24, 24, icon_search, look, FIELD), "go_" + look)
        save(flat_icon_button(18, 18, lambda cv, x, y, s, c: icon_close(cv, x, y, s, c, r=3.5), look, BAR),
             "hide_" + look)
        for name, icon, caption in (("about", icon_info, "ABOUT"), ("gallery", icon_gallery, "GALLERY"),
                                    ("bridge", icon_bridge, "BRIDGE LAB"), ("search", icon_search, "SEARCH"),
                                    ("open", icon_folder, "OPEN FILE")):
            save(menu_item(168, 26, icon, caption, look), "item_%s_%s" % (name, look))
        save(text_button(104, 24, "SEARCH IT", look), "searchit_" + look)
        save(text_button(104, 24, "CLEAR", look), "clear_" + look)

    write_wav(os.path.join(snd, "click.wav"), click())
    write_wav(os.path.join(snd, "tick.wav"), click(length=0.025, pitch=3200.0, noise=0.2, gain=0.4, seed=2))
    write_wav(os.path.join(snd, "pop.wav"), click(length=0.06, pitch=900.0, noise=0.1, gain=0.5, seed=3))
    write_wav(os.path.join(snd, "start.wav"), chime([523.25, 659.25, 783.99, 1046.5]))
    write_wav(os.path.join(snd, "exit.wav"), chime([783.99, 659.25, 523.25], tail=0.5))


if __name__ == "__main__":
    main()
