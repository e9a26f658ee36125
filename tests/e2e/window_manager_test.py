#!/usr/bin/env python3
"""On a desktop with a window manager: the maximise button fills the screen
and restores the designed size, and the grip drags the window (with the
relative dock following it) while the look stays as it was."""

import os
import time

import kibe2e
from kibe2e import check


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    with kibe2e.Display(window_manager=True) as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        layout = kibe2e.Layout(args.browser, home)
        browser = kibe2e.Browser(display, args.browser, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            start = browser.main_rect()

            display.click(*layout.bounds("Maximize").moved(start.x, start.y).center)
            full = kibe2e.wait_until(lambda: (lambda r: r.w >= kibe2e.SCREEN[0] - 40 and r.h >= kibe2e.SCREEN[1] - 40 and r)(
                browser.main_rect()), 10, "the maximised window")
            # The buttons anchored right moved with the right edge: press it again there.
            grown = kibe2e.Layout(args.browser, home, size=(full.w, full.h))
            button = grown.bounds("Maximize").moved(full.x, full.y)
            looks = {look: os.path.join(args.demo, "Graphics", "max_%s.bmp" % letter) for look, letter in
                     (("normal", "n"), ("over", "h"))}
            kibe2e.wait_until(lambda: kibe2e.shown_picture(display, button, looks), 10,
                              "the maximise button at the right edge of the maximised window")
            display.click(*button.center)
            browser.wait_main_size((960, 640))

            # Drag by the grip: the window follows the pointer, the dock follows the window.
            here = browser.main_rect()
            grip = layout.bounds("MoveGrip").moved(here.x, here.y).center
            display.move(*grip)
            display.run("xdotool", "mousedown", "1")
            # The press hands the drag to the window manager; give it the moment it takes.
            time.sleep(0.5)
            for step in range(1, 21):
                display.move(grip[0] + 6 * step, grip[1] + 4 * step)
            display.run("xdotool", "mouseup", "1")
            try:
                moved = kibe2e.wait_until(
                    lambda: (lambda r: abs(r.x - here.x - 120) <= 2 and abs(r.y - here.y - 80) <= 2 and r)(
                        browser.main_rect()), 10, "")
            except AssertionError:
                raise AssertionError("dragged by (120, 80), the window moved from %r to %r" % (here, browser.main_rect()))
            dock = layout.bounds("Dock")
            kibe2e.wait_until(lambda: browser.window_of_size(dock.size) and display.geometry(
                browser.window_of_size(dock.size)) == dock.moved(moved.x - here.x, moved.y - here.y), 5,
                "the dock to follow the window")

            kibe2e.exit_by_button(display, browser, layout, (moved.x, moved.y))
        check(home.leftovers() == [], "left in TMPDIR after exit: %r" % home.leftovers())


kibe2e.run(scenario)
