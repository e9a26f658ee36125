#!/usr/bin/env python3
"""A small project as an author writes it on Windows: backslashes and other
letter case in Config.KIB and in its pages. Run by the plain engine as
`kibrowser DIR`, its window comes up centred where the project check says,
its start page (given as <_currentdir_>\\Pages\\Index.HTM) loads a picture
written as ..\\Graphics\\Logo.GIF and follows a link to SECOND.HTM, a label
whose parent is the main view shows over it, and a state that gives a panel a
new picture of the same size shows it at once."""

import json
import os
import struct
import subprocess
import zlib

import kibe2e
from kibe2e import check

GREY = (0x80, 0x80, 0x80)
RED = (0xE0, 0x10, 0x10)
BLUE = (0x10, 0x10, 0xE0)
GREEN = (0x00, 0xC0, 0x00)
YELLOW = (0xFF, 0xFF, 0x00)


def write_bmp(path, width, height, rgb):
    row = (width * 3 + 3) // 4 * 4
    pixels = (bytes((rgb[2], rgb[1], rgb[0])) * width + b"\0" * (row - width * 3)) * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_png(path, width, height, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


CONFIG = """KIB
Project=Windows paths
Object=MainDialog
Width=640
Height=480
Position=Screencenter
ILeft=10
ITop=10
IRight=630
IBottom=470
NormalState=Normal
end
Object=Web
Left=20
Top=20
Width=600
Height=440
Startpage=<_currentdir_>\\Pages\\Index.HTM
end
Object=Label
Name=Badge
Parent=Main Web
Style=Custom Text
Text=on the view
Color=$00FFFF
end
Object=Panel
Name=Swatch
Style=Free
Bitmap=Graphics\\RED.bmp
Left=40
Top=40
Visible=1
end
Object=State
Name=Normal
Object=MainDialog
Bitmap=Graphics\\Back.BMP
end
Object=Label
Name=Badge
Left=100
Top=10
Width=120
Alignment=left,top
end
endState
Object=State
Name=Blue
Object=Panel
Name=Swatch
Bitmap=graphics\\blue.BMP
end
endState
"""

INDEX = """<html><head><title>Index</title></head><body style="background:#e01010">
<img src="..\\Graphics\\Logo.GIF" onload="document.getElementById('next').click()">
<a id="next" href="SECOND.HTM">next</a></body></html>
"""

SECOND = """<html><head><title>Second</title></head><body style="background:#00c000">
<script>setTimeout(function () { window.external.SK2Command("Main Dialog,Set State,Blue"); }, 500);</script>
</body></html>
"""


def make_project(root):
    write_bmp(os.path.join(root, "graphics", "back.bmp"), 640, 480, GREY)
    write_bmp(os.path.join(root, "graphics", "red.bmp"), 60, 40, RED)
    write_bmp(os.path.join(root, "graphics", "Blue.bmp"), 60, 40, BLUE)
    write_png(os.path.join(root, "graphics", "logo.gif"), 8, 8, GREEN)
    os.makedirs(os.path.join(root, "pages"))
    with open(os.path.join(root, "pages", "index.htm"), "w") as f:
        f.write(INDEX)
    with open(os.path.join(root, "pages", "second.htm"), "w") as f:
        f.write(SECOND)
    with open(os.path.join(root, "Config.KIB"), "w", newline="\r\n") as f:
        f.write(CONFIG)


def scenario(args, work):
    if not args.windowed or not args.engine:
        raise kibe2e.Skip("this build has no windowed browser")
    project = os.path.join(work, "project")
    make_project(project)
    home = kibe2e.Home(os.path.join(work, "home"))
    result = subprocess.run([args.engine, "--check", project, "--json"], env=home.env(os.environ),
                            capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, "the check failed: " + result.stderr)
    report = json.loads(result.stdout)
    reported = kibe2e.Rect(*report["window"]["bounds"])
    check(reported == kibe2e.Rect(480, 260, 640, 480), "the check places the window at %r" % reported)
    swatch = kibe2e.Rect(*{e["name"]: e for e in report["layout"]}["Swatch"]["bounds"])

    with kibe2e.Display() as display:
        browser = kibe2e.Browser(display, args.engine, home, args=[project])
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(640, 480))
            main = browser.main_rect()
            check(main == reported, "the window is at %r, the check says %r" % (main, reported))
            inside_view = (main.x + 320, main.y + 400)
            kibe2e.wait_until(lambda: display.screenshot().pixel(*inside_view) == GREEN, 30,
                              "the second page (after the picture of the start page loaded)")
            # The label on the main view: over it, 100,10 from its corner.
            badge = (main.x + 20 + 100 + 110, main.y + 20 + 10 + 3)
            check(display.screenshot().pixel(*badge) == YELLOW,
                  "the label on the main view is not shown at %r" % (badge,))
            centre = swatch.center
            kibe2e.wait_until(lambda: display.screenshot().pixel(*centre) == BLUE, 20,
                              "the panel's new picture")


if __name__ == "__main__":
    kibe2e.run(scenario)
