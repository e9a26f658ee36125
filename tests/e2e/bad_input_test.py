#!/usr/bin/env python3
"""Broken copies of the demo, packed as an author would pack them: each one
either starts and shows what it can or stops with one clear message and exit
code 1. None crashes, none leaves its unpack directory behind. The same
holds on a system where the web engine cannot be loaded, where the project
check still works."""

import os
import re
import shutil
import subprocess

import kibe2e
from kibe2e import check

EMPTY_HOOK = """Object=Hooks
Hook=
Object=HookAction
Source=URL
Fuzzy=1
Cancel=1
Target=Main Dialog
Command=Look
Parameter=Popped,760,520
end
"""


def remove_picture(project):
    os.remove(os.path.join(project, "Graphics", "back_n.bmp"))


def edit_config(old, new):
    def edit(project):
        path = os.path.join(project, "Config.KIB")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        check(old in text, "the demo has no %r to break" % old)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace(old, new, 1))
    return edit


def cut_tail(data):
    return data[:len(data) - 100]


def cut_inside(data):
    return data[:len(data) - 3000] + data[len(data) - 2000:]


# name, how the project is broken, how the packed file is broken,
# expected exit status of --check (0, 1 or 3), a text the check must print,
# and what the windowed browser does ("runs": it starts and can be closed
# with its exit button; "stops": it ends with status 1 by itself).
CASES = [
    ("missing picture", remove_picture, None, 0, r"back_n\.bmp", "runs"),
    ("bad number at load", edit_config("Left=136\n", "Left=13six\n"), None, 1,
     r"Config\.KIB.*line \d+|line \d+.*Config\.KIB", "stops"),
    # Compact is not the start state: the check loads it, the browser meets
    # the bad number only when the look changes.
    # The check applies every state and names the line (status 3: loads, with errors).
    ("bad number in a state", edit_config("Left=11\nTop=102\n", "Left=eleven\nTop=102\n"), None, 3,
     r"Config\.KIB:\d+: error: Left=eleven", "runs, look fails"),
    ("empty hook pattern", edit_config("Object=Hooks\n", EMPTY_HOOK), None, 0, None, "runs"),
    ("package cut at the end", None, cut_tail, 1, r"Config\.KIB", "stops"),
    ("package cut inside", None, cut_inside, 1, r"corrupt|damaged|invalid|truncated", "stops"),
]


def make_copy(args, work, name, break_project, break_package):
    project = os.path.join(work, "project-" + name.replace(" ", "-"))
    shutil.copytree(args.demo, project)
    if break_project:
        break_project(project)
    packed = os.path.join(work, "browser-" + name.replace(" ", "-"))
    # --no-check: these projects are broken on purpose.
    result = subprocess.run([args.kibpack, project, "-o", packed, "--engine", args.engine, "--quiet", "--no-check"],
                            capture_output=True, text=True)
    check(result.returncode == 0, "%s: kibpack failed: %s" % (name, result.stderr))
    if break_package:
        with open(packed, "rb") as f:
            data = f.read()
        with open(packed, "wb") as f:
            f.write(break_package(data))
    return packed


def run_check(name, packed, home, expect_code, expect_text):
    result = subprocess.run([packed, "--check"], capture_output=True, text=True, timeout=60,
                            env=home.env(os.environ))
    out = result.stdout + result.stderr
    check(result.returncode == expect_code,
          "%s: --check exit status %d, expected %d:\n%s" % (name, result.returncode, expect_code, out))
    if expect_text:
        check(re.search(expect_text, out, re.S), "%s: --check does not say %r:\n%s" % (name, expect_text, out))
    if expect_code == 1:
        messages = [line for line in result.stderr.splitlines() if line.strip()]
        check(len(messages) == 1 and messages[0].startswith("kibrowser: "),
              "%s: expected one message on stderr, got:\n%s" % (name, result.stderr))
    check(home.leftovers() == [], "%s: --check left %r in TMPDIR" % (name, home.leftovers()))


def run_windowed(name, packed, home, display, behaviour):
    browser = kibe2e.Browser(display, packed, home)
    try:
        if behaviour == "stops":
            # With a display the message also shows in a box; the person reads
            # it and presses Return.
            def ended_or_box():
                if not browser.running():
                    return True
                for window in browser.windows():
                    where = display.geometry_or_none(window)
                    if where:
                        display.move(*where.center)
                        display.key("Return")
                return False
            kibe2e.wait_until(ended_or_box, 40, name + ": the browser to stop", interval=0.3)
            code = browser.wait_exit(10)
            out = browser.output()
            check(code == 1, "%s: the browser ended with %d, expected 1:\n%s" % (name, code, out))
            check(out.count("kibrowser: ") == 1, "%s: expected one message, got:\n%s" % (name, out))
        else:
            browser.find_main_window(size=(960, 640))
            layout = kibe2e.Layout(packed, home)
            origin = browser.main_rect()
            if behaviour == "runs, look fails":
                # The panels may come on the screen a moment after the main window.
                try:
                    dock = kibe2e.wait_until(lambda: browser.window_of_size(layout.bounds("Dock").size), 10, "")
                except AssertionError:
                    raise AssertionError("%s: no dock panel" % name)
                dock_rect = display.geometry(dock)
                display.click(*layout.bounds("LookCompact").moved(dock_rect.x, dock_rect.y).center)
                check(kibe2e.stays(lambda: browser.running() and browser.main_rect().size == (960, 640), 1.5),
                      "%s: a state with a bad number changed the size or ended the browser" % name)
            if behaviour == "runs" and name == "empty hook pattern":
                # Home navigates the main view; a hook that matched would pop the look.
                display.click(*layout.bounds("Home").moved(origin.x, origin.y).center)
                check(kibe2e.stays(lambda: browser.main_rect().size == (960, 640), 2),
                      "%s: a hook with an empty pattern fired" % name)
            display.click(*layout.bounds("Exit").moved(origin.x, origin.y).center)
            code = browser.wait_exit(20)
            check(code == 0, "%s: closing ended with %d:\n%s" % (name, code, browser.output()))
    except AssertionError as fault:
        print(browser.output())
        raise AssertionError("%s: %s" % (name, fault))
    finally:
        browser.stop()
    check(home.leftovers() == [], "%s: the browser left %r in TMPDIR" % (name, home.leftovers()))


def run_to_end(browser):
    """The exit code and the output of a start that is meant to end by itself."""
    try:
        code = browser.wait_exit(60)
    finally:
        browser.stop()
    return code, browser.output()


def run_without_display(args, work):
    """The packed demo started where there is no display at all: it says so
    and ends, and its unpack directory goes with it."""
    home = kibe2e.Home(os.path.join(work, "no-display"))
    env = {key: value for key, value in os.environ.items() if key not in ("DISPLAY", "WAYLAND_DISPLAY")}
    code, out = run_to_end(kibe2e.Browser(None, args.browser, home, env=env))
    check(code == 1, "without a display the browser ended with %d:\n%s" % (code, out))
    check(out.count("kibrowser: ") == 1 and "display" in out, "without a display the browser does not say why:\n" + out)
    check(home.leftovers() == [], "without a display the browser left %r in TMPDIR" % home.leftovers())
    if not args.refuse_memfd:
        return
    # Where in-memory files are refused, the window module comes from a
    # temporary file instead: the start gets as far as looking for the
    # display, and the temporary file is gone again.
    home = kibe2e.Home(os.path.join(work, "no-display-no-memfd"))
    code, out = run_to_end(kibe2e.Browser(None, args.browser, home, env=dict(env, LD_PRELOAD=args.refuse_memfd)))
    check(code == 1 and "no display" in out and "window module" not in out,
          "without in-memory files the window module did not load:\n" + out)
    check(home.leftovers() == [], "without in-memory files the browser left %r in TMPDIR" % home.leftovers())


def run_without_web_engine(args, work, display):
    """The packed demo on a system whose web engine library cannot be
    loaded: the project check, which needs no window, still works; the
    windowed start ends with one message that says what failed, and its
    unpack directory goes with it."""
    broken = os.path.join(work, "broken-libraries")
    os.makedirs(broken, exist_ok=True)
    open(os.path.join(broken, "libQt6WebEngineCore.so.6"), "wb").close()
    home = kibe2e.Home(os.path.join(work, "no-web-engine"))
    env = dict(display.env(), LD_LIBRARY_PATH=broken)
    result = subprocess.run([args.browser, "--check"], capture_output=True, text=True, timeout=60,
                            env=home.env(env))
    check(result.returncode == 0 and "Problems (0):" in result.stdout,
          "without a web engine the check fails:\n" + result.stdout + result.stderr)
    code, out, shown = kibe2e.end_with_message_box(kibe2e.Browser(display, args.browser, home, env=env), display,
                                                   os.path.basename(args.browser))
    check(code == 1, "without a web engine the browser ended with %d:\n%s" % (code, out))
    # One message, which names the library and how to get it, also in a box
    # for a person who started the browser from a menu.
    check(out.count("kibrowser: ") == 1 and out.startswith("kibrowser: ") and "libQt6WebEngineCore" in out
          and "apt-get install" in out,
          "without a web engine the browser does not say why in one message:\n" + out)
    check(shown, "without a web engine the browser showed no message box")
    check(home.leftovers() == [], "without a web engine the browser left %r in TMPDIR" % home.leftovers())


def scenario(args, work):
    packed = {}
    for name, break_project, break_package, code, text, _ in CASES:
        packed[name] = make_copy(args, work, name, break_project, break_package)
        run_check(name, packed[name], kibe2e.Home(os.path.join(work, "check-" + str(len(packed)))), code, text)
    if not args.windowed:
        return
    run_without_display(args, work)
    with kibe2e.Display() as display:
        run_without_web_engine(args, work, display)
        for number, (name, _, _, _, _, behaviour) in enumerate(CASES):
            run_windowed(name, packed[name], kibe2e.Home(os.path.join(work, "run-%d" % number)), display, behaviour)


kibe2e.run(scenario)
