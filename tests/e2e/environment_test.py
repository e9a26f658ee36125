#!/usr/bin/env python3
"""The browser never changes its environment in a way that could crash one
of its own threads. glibc moves the environment's array when a variable is
added or removed and frees the old one, so a getenv on another thread (the
font configuration read at start, the sound server's client, the unpacking)
may read freed memory: the browser then dies at start, now and then, with
no message. A preloaded guard notes every change made while more than one
thread runs; the plain engine and the packed demo, as a person starts them
and with the options that touch the environment, must make none that moves
the array.

In software compositing (the default) the browser also keeps the toolkit's
OpenGL integration out of its process: the web engine's start would
otherwise load the graphics driver to probe it. With --gpu, or GPU=1 in the
project, the integration loads as by default."""

import os
import time

import kibe2e
from kibe2e import check

CASES = [
    # (name, project: "packed", "demo" or "gpu" (the demo asking for the GPU),
    #  arguments, the engine's flags as the user set them or None, OpenGL expected)
    ("plain engine", "demo", [], None, False),
    ("plain engine, verbose, developer tools", "demo", ["--verbose", "--devtools"], None, False),
    ("packed demo", "packed", [], None, False),
    ("packed demo, verbose, flags of the user's", "packed", ["--verbose"], "--log-level=1", False),
    ("plain engine, --gpu", "demo", ["--gpu"], None, True),
    ("a project with GPU=1", "gpu", [], None, True),
]

GL_INTEGRATION = "xcbglintegrations/"  # the toolkit's plugin folder for OpenGL on X11


def mapped(pid):
    """The files the process has mapped now."""
    try:
        with open("/proc/%d/maps" % pid) as f:
            return f.read()
    except OSError:
        return ""


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    check(args.environment_guard and os.path.exists(args.environment_guard), "no environment guard library")
    log = os.path.join(work, "environment.log")
    with kibe2e.Display() as display:
        projects = {"packed": None, "demo": args.demo, "gpu": kibe2e.demo_with_web_keys(args.demo, work, "gpu-project", ["GPU=1"])}
        for number, (name, project, extra, flags, gl) in enumerate(CASES):
            home = kibe2e.Home(os.path.join(work, "home-%d" % number))
            env = dict(display.env())
            env.pop("QTWEBENGINE_CHROMIUM_FLAGS", None)
            if flags is not None:
                env["QTWEBENGINE_CHROMIUM_FLAGS"] = flags
            env.update(LD_PRELOAD=args.environment_guard, KIB_ENVIRONMENT_GUARD_LOG=log)
            exe = args.browser if project == "packed" else args.engine
            command = extra + ["--exit-after", "5"] + ([projects[project]] if projects[project] else [])
            browser = kibe2e.Browser(display, exe, home, args=command, env=env)
            try:
                browser.find_main_window(size=(960, 640))
                # Once the web engine is up, its start has asked for OpenGL.
                kibe2e.wait_until(lambda: "libQt6WebEngineCore" in mapped(browser.proc.pid), 20,
                                  "the web engine's start")
                time.sleep(0.5)
                has_gl = GL_INTEGRATION in mapped(browser.proc.pid)
                code = browser.wait_exit(30)
            finally:
                browser.stop()
            check(code == 0, "%s: the browser ended with %d:\n%s" % (name, code, browser.output()))
            check(has_gl == gl, "%s: the toolkit's OpenGL integration was %s" % (name, "loaded" if has_gl else "not loaded"))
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
