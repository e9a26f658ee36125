#!/usr/bin/env python3
"""kibpack --portable: the demo as a folder that carries Qt. It holds the
browser as its one start file, the Qt libraries, plugins, the web engine's
helper process, resources and locales, but none of the desktop's base
libraries. Started where every file of the system's Qt 6 packages is out of
reach (a mount namespace covers them), it shows its skin and its first page
and closes with its Exit button, leaving nothing in TMPDIR; a second start
unpacks nothing but the project again. The one-file browser, started there,
says what is missing instead, in a message box too, and ends with status 1."""

import os
import subprocess

import kibe2e
from kibe2e import check


def inspect(folder):
    start = os.path.join(folder, "kibdemo")
    check(os.access(start, os.X_OK), "no start file kibdemo")
    for part in ("qt.conf", "libexec/QtWebEngineProcess", "resources/qtwebengine_resources.pak",
                 "translations/qtwebengine_locales/en-US.pak", "plugins/platforms/libqxcb.so",
                 "lib/libQt6Core.so.6", "lib/libQt6WebEngineCore.so.6", "lib/libQt6XcbQpa.so.6",
                 # the audio player module's: the media library and the sound server's client
                 "lib/libQt6Multimedia.so.6", "lib/libpulse.so.0"):
        check(os.path.isfile(os.path.join(folder, part)), "the portable build has no " + part)
    carried = os.listdir(os.path.join(folder, "lib"))
    # The base that every desktop has stays the system's own.
    for base in ("libc.so.6", "libstdc++.so.6", "libX11.so.6", "libGL.so.1", "libfontconfig.so.1"):
        check(base not in carried, "the portable build carries the base library " + base)
    # Each carried library, plugin and the helper look for their libraries
    # in lib/ first: the loader resolves all of them there.
    out = subprocess.run(["ldd", os.path.join(folder, "plugins/platforms/libqxcb.so"),
                          os.path.join(folder, "libexec/QtWebEngineProcess")], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "libQt6" in line:
            check(os.path.realpath(folder) in line, "not resolved inside the folder: " + line.strip())


def scenario(args, work):
    if not args.windowed or not args.kibpack:
        raise kibe2e.Skip("this build has no windowed browser")
    kibe2e.need("patchelf")
    folder = os.path.join(work, "portable")
    result = subprocess.run([args.kibpack, args.demo, "--portable", folder, "--name", "kibdemo", "--engine",
                             args.engine, "--quiet"], capture_output=True, text=True, timeout=600)
    check(result.returncode == 0, "kibpack --portable failed:\n" + result.stderr)
    inspect(folder)
    start = os.path.join(folder, "kibdemo")
    skin = os.path.join(args.demo, "Graphics", "skin_normal.bmp")
    with kibe2e.Display() as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        for run in ("first", "second"):
            command = kibe2e.without_system_qt([start])
            browser = kibe2e.Browser(display, command[0], home, args=command[1:])
            with kibe2e.watched(browser, display, work):
                layout, window = kibe2e.wait_skin_and_page(display, browser, home, start, skin, (260, 100))
                kibe2e.exit_by_button(display, browser, layout, (window.x, window.y))
            check(home.leftovers() == [], "the %s start left %r in TMPDIR" % (run, home.leftovers()))

        # The one-file browser needs the system's Qt: without it, it says so,
        # in a dialog program's box or, where there is none, in a plain X
        # window of its own.
        for dialogs in ("xmessage", "none"):
            home = kibe2e.Home(os.path.join(work, "one-file-" + dialogs))
            env = display.env()
            if dialogs == "none":
                env["PATH"] = os.path.join(work, "no-programs")
                os.makedirs(env["PATH"], exist_ok=True)
            elif not kibe2e.shutil.which("xmessage"):
                continue
            command = kibe2e.without_system_qt([args.browser])
            code, out, shown = kibe2e.end_with_message_box(
                kibe2e.Browser(display, command[0], home, args=command[1:], env=env), display,
                os.path.basename(args.browser))
            check(code == 1 and "libQt6" in out and "apt-get install" in out and out.count("kibrowser: ") == 1,
                  "without Qt the one-file browser ended with %d:\n%s" % (code, out))
            check(shown and (("xmessage" in shown.lower()) == (dialogs == "xmessage")),
                  "without Qt (dialogs: %s) the message box was %r" % (dialogs, shown))
            check(home.leftovers() == [], "without Qt the one-file browser left %r in TMPDIR" % home.leftovers())

        # Qt is there but the web engine's helper process and its data are
        # not: the start ends with a message that names them, where the
        # engine would abort.
        home = kibe2e.Home(os.path.join(work, "no-helper"))
        command = kibe2e.without_system_qt([args.browser], hide=("helper", "data"))
        code, out, shown = kibe2e.end_with_message_box(kibe2e.Browser(display, command[0], home, args=command[1:]),
                                                       display, os.path.basename(args.browser))
        check(code == 1 and "QtWebEngineProcess" in out and "qtwebengine_resources.pak" in out
              and "apt-get install libqt6webenginecore6-bin libqt6webengine6-data" in out
              and out.count("kibrowser: ") == 1,
              "without the helper process the browser ended with %d:\n%s" % (code, out))
        check(shown, "without the helper process no message box showed")
        check(home.leftovers() == [], "without the helper process the browser left %r in TMPDIR" % home.leftovers())


kibe2e.run(scenario)
