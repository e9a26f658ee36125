#!/usr/bin/env python3
"""The author's console in a windowed run: a start-up error names file and
line and, under --exit-after, ends the run although its message box waits
for a person; --watch puts a changed skin on the screen with the window where
it was, keeps the look it shows, and survives a project file that no longer
loads; --devtools lists
the browser's pages on the port it names."""

import json
import os
import re
import shutil
import socket
import struct
import urllib.request

import kibe2e
from kibe2e import check


def invert_skin(path):
    """The same picture with every colour inverted except the transparent
    magenta, so that the window keeps its outline and its size."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    check(bits == 24, "the demo's skin is no longer a 24-bit picture")
    row = (width * 3 + 3) // 4 * 4
    for y in range(abs(height)):
        start = offset + y * row
        for x in range(start, start + width * 3, 3):
            if data[x:x + 3] != b"\xff\x00\xff":
                data[x:x + 3] = bytes(255 - b for b in data[x:x + 3])
    # A new file in the old one's place, as editors save.
    with open(path + ".new", "wb") as f:
        f.write(data)
    os.replace(path + ".new", path)


def run_startup_error(args, work, display):
    project = os.path.join(work, "broken")
    shutil.copytree(args.demo, project)
    config = os.path.join(project, "Config.KIB")
    with open(config) as f:
        text = f.read()
    with open(config, "w") as f:
        f.write(text.replace("Left=136\n", "Left=13six\n", 1))
    browser = kibe2e.Browser(display, args.engine, kibe2e.Home(os.path.join(work, "home-broken")),
                             [project, "--exit-after", "3"])
    try:
        # Nobody dismisses the box: --exit-after does.
        code = browser.wait_exit(40)
    finally:
        browser.stop()
    out = browser.output()
    check(code == 1, "the broken start ended with %d, expected 1:\n%s" % (code, out))
    check("Config.KIB: line " in out and "13six" in out, "the start-up error names no file and line:\n" + out)


def run_watch(args, work, display):
    project = os.path.join(work, "watched")
    shutil.copytree(args.demo, project)
    browser = kibe2e.Browser(display, args.engine, kibe2e.Home(os.path.join(work, "home-watch")),
                             [project, "--watch"])
    try:
        browser.find_main_window(size=(960, 640))
        before = browser.main_rect()
        # A piece of the skin's frame: the status strip between its labels.
        # (Left of the main view stands the sidebar's page, which the reload
        # leaves as it was once the page has painted.)
        probe = kibe2e.Rect(before.x + 120, before.y + before.h - 36, 300, 30)
        shot = display.screenshot(probe)
        invert_skin(os.path.join(project, "Graphics", "skin_normal.bmp"))

        def reskinned():
            if not browser.running():
                raise AssertionError("the browser ended on reload:\n" + browser.output())
            rect = browser.main_rect()
            return rect == before and display.screenshot(probe).differing_pixels(shot) > probe.w * probe.h // 2
        kibe2e.wait_until(reskinned, 30, "the changed skin on screen, the window where it was")
        kibe2e.wait_until(lambda: "reloaded" in browser.output(), 10, "the reload of the changed skin")

        # Another look, then the project saved again: the look and the place stay.
        layout = kibe2e.Layout(args.engine, kibe2e.Home(os.path.join(work, "home-layout")), project=project)
        dock = browser.window_of_size(layout.bounds("Dock").size)
        check(dock, "no dock panel is showing")
        where = display.geometry(dock)
        display.click(*layout.bounds("LookCompact").moved(where.x, where.y).center)
        compact = browser.wait_main_size((820, 560))
        config = os.path.join(project, "Config.KIB")
        with open(config) as f:
            good = f.read()
        with open(config, "w") as f:
            f.write(good)
        kibe2e.wait_until(lambda: browser.output().count("reloaded") >= 2, 30, "the reload of the saved project")
        again = browser.wait_main_size((820, 560))
        check(kibe2e.stays(lambda: browser.main_rect().size == (820, 560), 1.5),
              "the reload did not keep the compact look")
        check((again.x, again.y) == (compact.x, compact.y), "the reload moved the window from %r to %r" % (compact, again))

        # A project file that no longer loads: the browser stays and says why.
        with open(config, "w") as f:
            f.write(good.replace("Left=136\n", "Left=13six\n", 1))
        kibe2e.wait_until(lambda: "13six" in browser.output(), 20, "the load error on stderr")
        check(browser.running(), "the browser ended on a load error:\n" + browser.output())
        with open(config, "w") as f:
            f.write(good)
        kibe2e.wait_until(lambda: browser.output().count("reloaded") >= 3, 30, "the reload after the fix")
        browser.find_main_window(size=(960, 640))
    finally:
        browser.stop()


def run_devtools(args, work, display):
    """--devtools: F12 in the main view opens its page's developer tools in a
    window of the browser's own, and nothing listens on the network, whatever
    the environment asks; with --verbose a missing picture is named with its
    line."""
    project = os.path.join(work, "no-picture")
    shutil.copytree(args.demo, project)
    os.remove(os.path.join(project, "Graphics", "back_n.bmp"))
    home = kibe2e.Home(os.path.join(work, "home-devtools"))
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    env = dict(display.env())
    env["QTWEBENGINE_REMOTE_DEBUGGING"] = "127.0.0.1:%d" % port
    browser = kibe2e.Browser(display, args.engine, home,
                             [project, "--devtools", "--verbose", "--exit-after", "25"], env=env)
    try:
        browser.find_main_window(size=(960, 640))
        problem = r'kibrowser: Config\.KIB:\d+: warning: picture "Graphics\\back_n\.bmp" \(Button Mask\)'
        try:
            kibe2e.wait_until(lambda: re.search(problem, browser.output()), 20, "the missing picture's warning")
        except AssertionError:
            check(False, "--verbose does not name the missing picture:\n" + browser.output())
        layout = kibe2e.Layout(args.engine, home, project=project)
        main = browser.main_rect()
        display.click(*layout.bounds("Main Web").moved(main.x, main.y).center)
        display.key("F12")
        kibe2e.wait_until(lambda: display.run("xdotool", "search", "--name", "^Developer tools$",
                                              check_exit=False).split(), 20, "the developer tools' window")
        with socket.socket() as client:
            client.settimeout(2)
            check(client.connect_ex(("127.0.0.1", port)) != 0,
                  "the developer tools listen on port %d" % port)
    finally:
        browser.stop()


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("the engine has no windowed browser")
    with kibe2e.Display() as display:
        run_startup_error(args, work, display)
        run_watch(args, work, display)
        run_devtools(args, work, display)


kibe2e.run(scenario)
