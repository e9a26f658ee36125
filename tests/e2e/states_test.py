#!/usr/bin/env python3
"""The look buttons on the dock switch the whole look: the window takes the
state's size and its outline follows the new skin; the exit button closes
the browser, which then leaves nothing in its temporary directory."""

import os

import kibe2e
from kibe2e import check


def look(browser, display, layout, button, size):
    dock = browser.window_of_size(layout.bounds("Dock").size)
    check(dock, "no dock panel is showing")
    where = display.geometry(dock)
    display.click(*layout.bounds(button).moved(where.x, where.y).center)
    return browser.wait_main_size(size)


def check_outline(display, background, rect, skin, what):
    cut, kept = kibe2e.outline_agreement(display, background, rect, skin, (250, 90))
    check(cut > 0.9 and kept > 0.9,
          "%s: the outline does not follow %s (key pixels cut: %.0f%%, others kept: %.0f%%)"
          % (what, os.path.basename(skin), cut * 100, kept * 100))


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    graphics = os.path.join(args.demo, "Graphics")
    with kibe2e.Display() as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        layout = kibe2e.Layout(args.browser, home)
        background = display.screenshot()
        browser = kibe2e.Browser(display, args.browser, home)
        try:
            browser.find_main_window(size=(960, 640))
            rect = browser.main_rect()
            designed = layout.bounds("Main Dialog")
            check((rect.x, rect.y) == (designed.x, designed.y),
                  "the window is at %r, designed at %r" % (rect, designed))
            # The dock is a relative panel: it sits where the layout puts it.
            dock = browser.window_of_size(layout.bounds("Dock").size)
            check(dock and display.geometry(dock) == layout.bounds("Dock"),
                  "the dock is not at %r" % layout.bounds("Dock"))
            kibe2e.wait_until(lambda: kibe2e.outline_agreement(display, background, rect,
                                                               os.path.join(graphics, "skin_normal.bmp"),
                                                               (250, 90))[0] > 0.9, 10, "the normal outline")
            check_outline(display, background, rect, os.path.join(graphics, "skin_normal.bmp"), "at start")

            compact = look(browser, display, layout, "LookCompact", (820, 560))
            kibe2e.wait_until(lambda: kibe2e.outline_agreement(display, background, compact,
                                                               os.path.join(graphics, "skin_compact.bmp"),
                                                               (250, 90))[0] > 0.9, 10, "the compact outline")
            check_outline(display, background, compact, os.path.join(graphics, "skin_compact.bmp"), "compact")

            popped = look(browser, display, layout, "LookPopped", (760, 520))
            kibe2e.wait_until(lambda: kibe2e.outline_agreement(display, background, popped,
                                                               os.path.join(graphics, "skin_popped.bmp"),
                                                               (250, 90))[0] > 0.9, 10, "the popped outline")

            normal = look(browser, display, layout, "LookNormal", (960, 640))
            check((normal.x, normal.y) == (rect.x, rect.y), "the looks moved the window to %r" % normal)

            display.click(*layout.bounds("Exit").moved(normal.x, normal.y).center)
            code = browser.wait_exit()
            check(code == 0, "the exit button ended the browser with %d:\n%s" % (code, browser.output()))
        except AssertionError:
            display.save_screen(os.path.join(work, "failure.png"))
            print(browser.output())
            raise
        finally:
            browser.stop()
        check(home.leftovers() == [], "left in TMPDIR after exit: %r" % home.leftovers())


kibe2e.run(scenario)
