#!/usr/bin/env python3
"""The menu button drops the menu panel down beside the window; the panel
stays while the pointer rests on it and hides by itself once the pointer
leaves it. Picking an item hides it too."""

import os

import kibe2e
from kibe2e import check


def open_menu(browser, display, layout):
    """Clicks the menu button at its lowest row and goes straight on down
    into the panel, as a hand does: the panel hides as soon as it finds the
    pointer outside."""
    main = browser.main_rect()
    button = layout.bounds("MenuButton").moved(main.x, main.y)
    menu = layout.bounds("Menu").moved(main.x - layout.bounds("Main Dialog").x, main.y - layout.bounds("Main Dialog").y)
    inside = (menu.x + menu.w // 2, menu.y + 24)
    display.move(button.x + button.w // 2, button.y + button.h - 1)
    display.run("xdotool", "click", "1", "mousemove", str(inside[0]), str(inside[1]))
    return menu, inside


def menu_window(browser, layout):
    return browser.window_of_size(layout.bounds("Menu").size)


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    with kibe2e.Display() as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        layout = kibe2e.Layout(args.browser, home)
        browser = kibe2e.Browser(display, args.browser, home)
        try:
            browser.find_main_window(size=(960, 640))
            check(menu_window(browser, layout) is None, "the menu shows before it is asked for")

            menu, inside = open_menu(browser, display, layout)
            window = kibe2e.wait_until(lambda: menu_window(browser, layout), 5, "the menu panel")
            check(display.geometry(window) == menu, "the menu is at %r, expected %r" % (display.geometry(window), menu))
            check(kibe2e.stays(lambda: display.viewable(window), 1.0), "the menu hid under the pointer")

            # Away from the panel, over the page: it hides by itself.
            main = browser.main_rect()
            display.move(main.x + 300, main.y + 300)
            kibe2e.wait_until(lambda: not display.viewable(window), 2, "the menu to hide once the pointer left")

            # Picking an item runs the item's command and hides the menu as well.
            menu, inside = open_menu(browser, display, layout)
            kibe2e.wait_until(lambda: menu_window(browser, layout), 5, "the menu panel again")
            item = layout.bounds("ItemGallery").moved(menu.x, menu.y)
            display.click(*item.center)
            kibe2e.wait_until(lambda: not display.viewable(window), 2, "the menu to hide after a pick")

            display.click(*layout.bounds("Exit").moved(main.x, main.y).center)
            code = browser.wait_exit()
            check(code == 0, "the exit button ended the browser with %d" % code)
        except AssertionError:
            display.save_screen(os.path.join(work, "failure.png"))
            print(browser.output())
            raise
        finally:
            browser.stop()
        check(home.leftovers() == [], "left in TMPDIR after exit: %r" % home.leftovers())


kibe2e.run(scenario)
