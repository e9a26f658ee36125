#!/usr/bin/env python3
"""The menu panel: the menu button shows it, and it hides by itself as soon
as the pointer is not over it; it stays while the pointer rests on it; an item
picked from it runs the item's command (a page opens) and hides it.

The demo's menu opens over its own button, so a click shows it under the
pointer and it stays; a menu that does not cover its button would hide
within one test of the pointer. A page also shows it through the bridge
while the pointer already waits where it appears."""

import os

import kibe2e
from kibe2e import check

SHOW_AGAIN_AND_AGAIN = "setInterval(function () { window.external.SK2Command('Menu,Show'); }, 700);"


def menu_windows(browser, layout, visible):
    size = layout.bounds("Menu").size
    return [w for w in browser.windows(visible) if (browser.display.geometry_or_none(w) or kibe2e.Rect(0, 0, 0, 0)).size == size]


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    probe = os.path.join(work, "show-menu.htm")
    kibe2e.probe_page(probe, SHOW_AGAIN_AND_AGAIN)
    with kibe2e.Display() as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        layout = kibe2e.Layout(args.browser, home)
        browser = kibe2e.Browser(display, args.browser, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            main = browser.main_rect()
            designed = layout.bounds("Main Dialog")
            menu = layout.bounds("Menu").moved(main.x - designed.x, main.y - designed.y)
            check(menu_windows(browser, layout, visible=False) == [], "the menu exists before it is shown")

            # The button shows the menu (its window comes into being); it
            # hides at once when the pointer on the button is outside it.
            button = layout.bounds("MenuButton").moved(main.x, main.y).center
            display.click(*button)
            window = kibe2e.wait_until(lambda: menu_windows(browser, layout, visible=False), 5,
                                       "the menu button to show the menu")[0]
            if menu.contains(*button):
                # The window is there a moment before it is on the screen
                # (the toolkit makes it, then maps it); a busy machine can
                # let a look fall in between.
                kibe2e.wait_until(lambda: display.viewable(window), 5, "the menu on the screen")
                check(kibe2e.stays(lambda: display.viewable(window), 1.0),
                      "the menu hid although it opened under the pointer on its button")
            else:
                kibe2e.wait_until(lambda: not display.viewable(window), 5,
                                  "the menu to hide with the pointer outside")

            # Shown while the pointer waits where it appears: it stays.
            inside = (menu.x + menu.w // 2, menu.y + 60)
            kibe2e.type_address(display, browser, layout, probe)
            display.move(*inside)
            kibe2e.wait_until(lambda: display.viewable(window), 10, "the page to show the menu")
            check(display.geometry(window) == menu, "the menu is at %r, expected %r" % (display.geometry(window), menu))
            check(kibe2e.stays(lambda: display.viewable(window), 1.0), "the menu hid under the pointer")

            # The pointer leaves: it hides.
            display.move(main.x + 300, main.y + 300)
            kibe2e.wait_until(lambda: not display.viewable(window), 5, "the menu to hide once the pointer left")

            # Opened from its button again, an item picked: the item's page
            # opens, the menu hides. (The probe page goes first, by the Home
            # button: its timer would show the menu again under the pointer.)
            view = kibe2e.Rect(main.x + 240, main.y + 120, 300, 200)
            before = display.screenshot(view)
            display.click(*layout.bounds("Home").moved(main.x, main.y).center)
            kibe2e.wait_until(lambda: display.screenshot(view).differing_pixels(before) > 3000, 15,
                              "the start page instead of the probe page")
            display.click(*button)
            kibe2e.wait_until(lambda: display.viewable(window), 10, "the menu again")
            before = display.screenshot(view)
            display.click(*layout.bounds("ItemGallery").moved(menu.x, menu.y).center)
            kibe2e.wait_until(lambda: not display.viewable(window), 5, "the menu to hide after a pick")
            kibe2e.wait_until(lambda: display.screenshot(view).differing_pixels(before) > 3000, 10,
                              "the picked page in the main view")

            kibe2e.exit_by_button(display, browser, layout, (main.x, main.y))
        check(home.leftovers() == [], "left in TMPDIR after exit: %r" % home.leftovers())


kibe2e.run(scenario)
