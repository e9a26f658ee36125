#!/usr/bin/env python3
"""`kibrowser --new DIR` as a new author uses it: the project it writes
checks without a problem, runs as a window of its designed size cut to its
rounded corners, shows its start page's title and closes by its own close
button; the start page's link to the compact state works (as the check
follows it)."""

import json
import os
import subprocess

import kibe2e
from kibe2e import check

AWAY = (1500, 900)


def scenario(args, work):
    if not args.engine:
        raise kibe2e.Skip("no kibrowser given")
    project = os.path.join(work, "my-browser")
    home = kibe2e.Home(os.path.join(work, "home"))
    made = subprocess.run([args.engine, "--new", project], env=home.env(os.environ),
                          capture_output=True, text=True, timeout=60)
    check(made.returncode == 0, "--new failed: " + made.stderr)
    check("kibrowser " + project in made.stdout, "--new does not say how to run it: " + made.stdout)
    again = subprocess.run([args.engine, "--new", project], env=home.env(os.environ),
                           capture_output=True, text=True, timeout=60)
    check(again.returncode == 1 and "not empty" in again.stderr, "--new wrote over a project: " + again.stderr)

    result = subprocess.run([args.engine, "--check", project, "--json"], env=home.env(os.environ),
                            capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, "the check failed: " + result.stdout + result.stderr)
    report = json.loads(result.stdout)
    check(report["problems"] == [], "the check reports %r" % report["problems"])
    # The start page's "compact" link: its hook cancels the navigation and
    # sets the compact state at its size.
    link = "file://" + os.path.abspath(project) + "/look-compact.htm"
    result = subprocess.run([args.engine, "--check", project, "--json", "--event", "navigate:" + link],
                            env=home.env(os.environ), capture_output=True, text=True, timeout=60)
    check(result.returncode == 0, "the check of the link failed: " + result.stdout + result.stderr)
    report = json.loads(result.stdout)
    check(report["window"]["state"] == "Compact" and report["window"]["bounds"][2:] == [480, 320],
          "the compact link leads to %r" % report["window"])

    if not args.windowed:
        return
    with kibe2e.Display() as display:
        display.move(*AWAY)
        background = display.screenshot()
        browser = kibe2e.Browser(display, args.engine, home, args=[project])
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(640, 420))
            rect = browser.main_rect()
            # The rounded corner is cut: the screen beneath shows there; the
            # top bar is drawn just inside it.
            shot = display.screenshot(rect)
            check(shot.pixel(rect.x, rect.y) == background.pixel(rect.x, rect.y),
                  "the window's corner is not cut: %r" % (shot.pixel(rect.x, rect.y),))
            check(shot.pixel(rect.x + 320, rect.y + 8) == (0x2B, 0x32, 0x44),
                  "the top bar is %r" % (shot.pixel(rect.x + 320, rect.y + 8),))
            # The start page's title reaches the title label at the bottom.
            kibe2e.wait_until(
                lambda: any(p != (0x2B, 0x32, 0x44) for p in
                            (display.screenshot(rect).pixel(rect.x + x, rect.y + 405) for x in range(20, 120))),
                30, "the page title in the bottom bar")
            # The close button sits at the top right of the skin.
            display.click(rect.x + 600 + 14, rect.y + 12 + 14)
            code = browser.wait_exit(30)
            check(code == 0, "closing by the close button ended with %s" % browser.exit_status())


if __name__ == "__main__":
    kibe2e.run(scenario)
