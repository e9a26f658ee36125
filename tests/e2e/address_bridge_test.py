#!/usr/bin/env python3
"""A person types the name of a local page into the address box and presses
Return; the page loads in the main view and drives the browser through
window.external: it reads values (the state, a global variable, its own
address, an unknown name) and runs a command that changes the look and the
window's size. The exit button then closes the browser as usual."""

import os

import kibe2e
from kibe2e import check

PROBE = """
var ext = window.external;
var seen = {state: ext.SK2GetValue('<_state_>'), version: ext.SK2GetValue('<_Version_>'),
            url: ext.SK2GetValue('<_Main Web.url_>'), unknown: ext.SK2GetValue('a<_no such name_>b')};
ext.SK2Command('Main Dialog,Look,Compact,777,555');
seen.after = ext.SK2GetValue('<_state_>');
report(seen);
"""


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    pages = os.path.join(work, "pages")
    os.makedirs(pages)
    probe = os.path.join(pages, "probe.htm")
    kibe2e.probe_page(probe, PROBE)
    with kibe2e.Display() as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        layout = kibe2e.Layout(args.browser, home)
        browser = kibe2e.Browser(display, args.browser, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            before = kibe2e.settled_note(browser, layout)
            kibe2e.type_address(display, browser, layout, probe)
            # The page's command changes the look and the size.
            browser.wait_main_size((777, 555), timeout=20)
            kibe2e.wait_for_report(browser, layout, before)

            main = browser.main_rect()
            compact = kibe2e.Layout(args.browser, home, states=["Compact,777,555"])
            kibe2e.exit_by_button(display, browser, compact, (main.x, main.y))
        check(home.leftovers() == [], "left in TMPDIR after exit: %r" % home.leftovers())

    seen = kibe2e.read_report(home)
    check(seen, "the page reported nothing")
    check("error" not in seen, "the page script failed: %s" % seen.get("error"))
    check(seen["state"] == "Normal", "the page read the state %r" % seen["state"])
    check(seen["version"] == "1.0", "the page read the variable Version as %r" % seen["version"])
    check(seen["url"].startswith("file://") and seen["url"].endswith("/pages/probe.htm"),
          "the page read its address as %r" % seen["url"])
    check(seen["unknown"] == "ab", "an unknown placeholder expanded to %r" % seen["unknown"])
    check(seen["after"] == "Compact", "after the command the state is %r" % seen["after"])


kibe2e.run(scenario)
