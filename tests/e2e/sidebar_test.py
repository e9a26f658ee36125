#!/usr/bin/env python3
"""The sidebar forwards its links: a click on one of its links opens the page
in the main view while the sidebar keeps its own page, and a link that an
address hook of the main view catches changes the look instead."""

import os

import kibe2e
from kibe2e import check

TEAL = (0x36, 0xC2, 0xB4)   # the dots of the "Looks" links
BLUE = (0x5B, 0x8D, 0xEF)   # the dots of the page links


def dots(image, colour):
    """Centres of the round dots of one colour, top to bottom."""
    points = [(x, y) for y in range(image.rect.y, image.rect.y + image.rect.h)
              for x in range(image.rect.x, image.rect.x + image.rect.w) if image.pixel(x, y) == colour]
    found = []
    for x, y in points:
        for group in found:
            if abs(group[0][0] - x) <= 8 and abs(group[0][1] - y) <= 8:
                group.append((x, y))
                break
        else:
            found.append([(x, y)])
    return [(sum(p[0] for p in g) // len(g), sum(p[1] for p in g) // len(g)) for g in found if len(g) >= 4]


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    with kibe2e.Display() as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        layout = kibe2e.Layout(args.browser, home)
        browser = kibe2e.Browser(display, args.browser, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            main = browser.main_rect()
            # The sidebar fills the left column of the skin, beside the main view.
            column = kibe2e.Rect(main.x, main.y + 60, 215, 460)
            view = kibe2e.Rect(main.x + 240, main.y + 120, 400, 300)

            teal = kibe2e.wait_until(lambda: len(dots(display.screenshot(column), TEAL)) == 3 and
                                     dots(display.screenshot(column), TEAL), 20, "the sidebar's three look links")
            blue = dots(display.screenshot(column), BLUE)
            check(len(blue) >= 4, "the sidebar shows %d page links" % len(blue))

            # A page link: the main view changes, the sidebar keeps its page.
            before = display.screenshot(view)
            display.click(*blue[2])
            kibe2e.wait_until(lambda: display.screenshot(view).differing_pixels(before) > 5000, 10,
                              "the main view to show the linked page")
            display.move(main.x + 500, main.y + 5)
            check(dots(display.screenshot(column), TEAL) == teal, "the sidebar left its page")

            # A look link: the main view's hook catches it and changes the look.
            display.click(*teal[1])
            browser.wait_main_size((820, 560))

            compact = kibe2e.Layout(args.browser, home, states=["Compact,820,560"])
            main = browser.main_rect()
            kibe2e.exit_by_button(display, browser, compact, (main.x, main.y))
        check(home.leftovers() == [], "left in TMPDIR after exit: %r" % home.leftovers())


kibe2e.run(scenario)
