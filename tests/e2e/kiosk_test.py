#!/usr/bin/env python3
"""A kiosk leaves no trail: the demo with "PrivateBrowsing=1" and
"PageMenu=0" in its Web block offers no right-click menu in its pages and
leaves no web profile behind, where the unchanged demo, run by the same
person, shows the menu and keeps its profile on disk."""

import os
import time

import kibe2e
from kibe2e import check


def web_profiles(home):
    """Folders the web engine keeps a profile or a cache in, under the home."""
    found = []
    for folder, dirs, _ in os.walk(home.root):
        if os.path.basename(folder) == "QtWebEngine":
            found.append(folder)
            dirs[:] = []
    return found


def right_click_opens_a_window(display, browser, layout, settle):
    """Right-clicks low in the main page; true when a new window (a menu)
    of the browser appears within `settle` seconds."""
    main = browser.main_rect()
    web = layout.bounds("Main Web").moved(main.x, main.y)
    before = set(browser.windows())
    display.click(web.x + 40, web.y + web.h - 40, button=3)
    return not kibe2e.stays(lambda: not (set(browser.windows()) - before), settle)


def scenario(args, work):
    if not args.windowed or not args.engine or not args.demo:
        raise kibe2e.Skip("this build has no windowed browser")
    project = kibe2e.demo_with_web_keys(args.demo, work, "kiosk", ["PrivateBrowsing=1", "PageMenu=0"])
    with kibe2e.Display() as display:
        # The unchanged demo: a right-click opens the engine's menu, and the
        # profile stays on disk after the run.
        plain_home = kibe2e.Home(os.path.join(work, "plain"))
        layout = kibe2e.Layout(args.browser, plain_home)
        browser = kibe2e.Browser(display, args.engine, plain_home, args=[args.demo, "--exit-after", "45"])
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            check(kibe2e.wait_until(lambda: right_click_opens_a_window(display, browser, layout, 2), 15,
                                    "the page's right-click menu"), "no menu")
            display.key("Escape")
            browser.wait_exit(60)
        check(web_profiles(plain_home), "the unchanged demo kept no web profile: the check below proves nothing")

        # The kiosk: no menu, and nothing of the web profile after the run.
        kiosk_home = kibe2e.Home(os.path.join(work, "kiosk-home"))
        browser = kibe2e.Browser(display, args.engine, kiosk_home, args=[project, "--exit-after", "45"])
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            # The same place as above, once the page has had the time it took there.
            time.sleep(2)
            check(not right_click_opens_a_window(display, browser, layout, 3),
                  "a right-click in a kiosk page opened a menu")
            browser.wait_exit(60)
        check(web_profiles(kiosk_home) == [], "the kiosk left its web profile: %r" % web_profiles(kiosk_home))
        check(kiosk_home.leftovers() == [], "the kiosk left %r in TMPDIR" % kiosk_home.leftovers())


kibe2e.run(scenario)
