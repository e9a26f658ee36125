#!/usr/bin/env python3
"""The search box keeps its text between runs: a person types a search, closes
the browser with its exit button and starts it again; the text is back (read
by a page through the placeholder <_Search.text_>). Each run leaves nothing in
the temporary directory."""

import glob
import os

import kibe2e
from kibe2e import check

WORDS = "skins and hooks"


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    probe = os.path.join(work, "probe.htm")
    kibe2e.probe_page(probe, "report({search: window.external.SK2GetValue('<_Search.text_>')});")
    home = kibe2e.Home(os.path.join(work, "home"))
    with kibe2e.Display() as display:
        layout = kibe2e.Layout(args.browser, home)

        browser = kibe2e.Browser(display, args.browser, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            # Every window of the start is up before typing: a panel that
            # comes up takes the keyboard, as a window manager gives it.
            kibe2e.settled_note(browser, layout)
            main = browser.main_rect()
            display.click(*layout.bounds("Search").moved(main.x, main.y).center)
            display.key("ctrl+a")
            display.type(WORDS)
            kibe2e.exit_by_button(display, browser, layout, (main.x, main.y))
        check(home.leftovers() == [], "the first run left %r in TMPDIR" % home.leftovers())
        stored = [path for path in glob.glob(os.path.join(home.config, "**", "*"), recursive=True)
                  if os.path.isfile(path) and WORDS in open(path, errors="replace").read()]
        check(stored, "the search text is in no file under the configuration directory")

        browser = kibe2e.Browser(display, args.browser, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            before = kibe2e.settled_note(browser, layout)
            kibe2e.type_address(display, browser, layout, probe)
            kibe2e.wait_for_report(browser, layout, before)
            main = browser.main_rect()
            kibe2e.exit_by_button(display, browser, layout, (main.x, main.y))
        check(home.leftovers() == [], "the second run left %r in TMPDIR" % home.leftovers())
        seen = kibe2e.read_report(home)
        check(seen and seen.get("search") == WORDS, "after a restart the search box holds %r" % seen)


kibe2e.run(scenario)
