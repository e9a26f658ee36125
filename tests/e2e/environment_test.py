#!/usr/bin/env python3
"""The browser never changes its environment in a way that could crash one
of its own threads. glibc moves the environment's array when a variable is
added or removed and frees the old one, so a getenv on another thread (the
font configuration read at start, the sound server's client, the unpacking)
may read freed memory: the browser then dies at start, now and then, with
no message. A preloaded guard notes every change made while more than one
thread runs; the plain engine and the packed demo, as a person starts them
and with the options that touch the environment, must make none that moves
the array."""

import os

import kibe2e
from kibe2e import check

CASES = [
    # (name, packed, arguments, the engine's flags as the user set them or None)
    ("plain engine", False, [], None),
    ("plain engine, verbose, developer tools", False, ["--verbose", "--devtools"], None),
    ("packed demo", True, [], None),
    ("packed demo, verbose, flags of the user's", True, ["--verbose"], "--log-level=1"),
]


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    check(args.environment_guard and os.path.exists(args.environment_guard), "no environment guard library")
    log = os.path.join(work, "environment.log")
    with kibe2e.Display() as display:
        for number, (name, packed, extra, flags) in enumerate(CASES):
            home = kibe2e.Home(os.path.join(work, "home-%d" % number))
            env = dict(display.env())
            env.pop("QTWEBENGINE_CHROMIUM_FLAGS", None)
            if flags is not None:
                env["QTWEBENGINE_CHROMIUM_FLAGS"] = flags
            env.update(LD_PRELOAD=args.environment_guard, KIB_ENVIRONMENT_GUARD_LOG=log)
            exe = args.browser if packed else args.engine
            command = extra + ["--exit-after", "5"] + ([] if packed else [args.demo])
            browser = kibe2e.Browser(display, exe, home, args=command, env=env)
            try:
                browser.find_main_window(size=(960, 640))
                code = browser.wait_exit(30)
            finally:
                browser.stop()
            check(code == 0, "%s: the browser ended with %d:\n%s" % (name, code, browser.output()))
    notes = open(log).read().splitlines() if os.path.exists(log) else []
    print("changes of the environment with threads running:\n  " + "\n  ".join(notes))
    ours = [n for n in notes if n.split()[0] in (os.path.basename(args.engine), os.path.basename(args.browser))]
    moved = [n for n in ours if n.split()[1] == "moves"]
    check(not moved, "the browser added or removed variables while other threads ran:\n" + "\n".join(moved))
    # The web engine replaces a variable once it starts, with threads running:
    # seen, it shows that the guard was in place and the engine came up.
    check(any("force_s3tc_enable" in n for n in ours),
          "the guard saw nothing of the web engine's start: was it loaded?")


if __name__ == "__main__":
    kibe2e.run(scenario)
