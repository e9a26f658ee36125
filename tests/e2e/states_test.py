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


def wait_outline(display, background, rect, skin, what):
    """Waits until the window at `rect` is cut to the outline of `skin`."""
    last = [None]

    def follows():
        left = kibe2e.outline_agreement(display, background, rect, skin, (250, 90))
        right = kibe2e.outline_agreement(display, background, rect, skin, (240, 90), right=True)
        last[0] = (min(left[0], right[0]), min(left[1], right[1]))
        return min(last[0]) > 0.95
    try:
        kibe2e.wait_until(follows, 15, what)
    except AssertionError:
        raise AssertionError("%s: the outline does not follow %s (key pixels cut: %.0f%%, others kept: %.0f%%)"
                             % (what, os.path.basename(skin), last[0][0] * 100, last[0][1] * 100))


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    graphics = os.path.join(args.demo, "Graphics")
    with kibe2e.Display() as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        layout = kibe2e.Layout(args.browser, home)
        background = display.screenshot()
        browser = kibe2e.Browser(display, args.browser, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            rect = browser.main_rect()
            designed = layout.bounds("Main Dialog")
            check((rect.x, rect.y) == (designed.x, designed.y),
                  "the window is at %r, designed at %r" % (rect, designed))
            # The dock is a relative panel: it sits where the layout puts it.
            kibe2e.wait_until(lambda: (lambda dock: dock and display.geometry_or_none(dock) == layout.bounds("Dock"))(
                browser.window_of_size(layout.bounds("Dock").size)), 10, "the dock at %r" % layout.bounds("Dock"))
            wait_outline(display, background, rect, os.path.join(graphics, "skin_normal.bmp"), "the normal outline")

            # Each look puts on its own skin at its own size.
            previous = "skin_normal.bmp"
            for button, size, skin in (("LookCompact", (820, 560), "skin_compact.bmp"),
                                       ("LookPopped", (760, 520), "skin_popped.bmp")):
                now = look(browser, display, layout, button, size)
                wait_outline(display, background, now, os.path.join(graphics, skin), button)
                kibe2e.wait_until(lambda: kibe2e.skin_shows(display, now, os.path.join(graphics, skin),
                                                            os.path.join(graphics, previous), (250, 90)) > 0.8,
                                  10, "%s to show %s" % (button, skin))
                previous = skin

            normal = look(browser, display, layout, "LookNormal", (960, 640))
            check((normal.x, normal.y) == (rect.x, rect.y), "the looks moved the window to %r" % normal)

            kibe2e.exit_by_button(display, browser, layout, (normal.x, normal.y))
        check(home.leftovers() == [], "left in TMPDIR after exit: %r" % home.leftovers())


kibe2e.run(scenario)
