#!/usr/bin/env python3
"""cmake --install into a fresh prefix: both programs under bin, the desktop
entry naming them, the icon, the demo project; the installed kibpack packs
the installed demo with the installed engine, and the result checks its own
project."""

import configparser
import os
import subprocess
import xml.etree.ElementTree as ET

import kibe2e
from kibe2e import check


def scenario(args, work):
    build = os.environ.get("KIB_BUILD_DIR")
    if not build:
        raise kibe2e.Skip("KIB_BUILD_DIR is not set")
    prefix = os.path.join(work, "prefix with space")
    result = subprocess.run(["cmake", "--install", build, "--prefix", prefix], capture_output=True, text=True)
    check(result.returncode == 0, "cmake --install failed:\n" + result.stdout + result.stderr)

    bin_dir = os.path.join(prefix, "bin")
    for program in ("kibrowser", "kibpack"):
        path = os.path.join(bin_dir, program)
        check(os.path.isfile(path) and os.access(path, os.X_OK), path + " is not an installed program")

    desktop = os.path.join(prefix, "share/applications/kibrowser.desktop")
    check(os.path.isfile(desktop), "no desktop entry at " + desktop)
    entry = configparser.RawConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop)
    section = entry["Desktop Entry"]
    for key, value in (("Type", "Application"), ("Icon", "kibrowser"), ("Terminal", "false")):
        check(section.get(key) == value, "desktop entry: %s=%r, expected %r" % (key, section.get(key), value))
    check(section.get("Name"), "desktop entry without Name")
    check(section.get("TryExec") == os.path.join(bin_dir, "kibrowser"), "TryExec: " + section.get("TryExec", ""))
    # Exec: the quoted program, the quoted demo folder, the address field code.
    exec_line = section.get("Exec", "")
    demo = os.path.join(prefix, "share/kibrowser/demo")
    check(exec_line == '"%s" "%s" %%u' % (os.path.join(bin_dir, "kibrowser"), demo), "Exec: " + exec_line)
    check(os.path.isfile(os.path.join(demo, "Config.KIB")), "the demo project is not installed")

    icon = os.path.join(prefix, "share/icons/hicolor/scalable/apps/kibrowser.svg")
    check(os.path.isfile(icon), "no icon at " + icon)
    root = ET.parse(icon).getroot()
    check(root.tag.endswith("svg") and root.get("viewBox"), "the icon is no scalable picture")

    # The installed tools work together: kibpack finds the engine beside it.
    home = kibe2e.Home(os.path.join(work, "home"))
    packed = os.path.join(work, "packed-demo")
    result = subprocess.run([os.path.join(bin_dir, "kibpack"), demo, "-o", packed, "--quiet"],
                            capture_output=True, text=True, env=home.env(os.environ))
    check(result.returncode == 0, "the installed kibpack failed: " + result.stderr)
    result = subprocess.run([packed, "--check"], capture_output=True, text=True, env=home.env(os.environ))
    check(result.returncode == 0 and "Problems (0):" in result.stdout,
          "the packed installed demo does not check:\n" + result.stdout + result.stderr)
    check(home.leftovers() == [], "left in TMPDIR: %r" % home.leftovers())


kibe2e.run(scenario)
