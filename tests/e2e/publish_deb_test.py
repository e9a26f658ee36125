#!/usr/bin/env python3
"""kibpack --deb: the demo as a Debian package with an icon. The package
holds the browser, a valid desktop entry and the icon in the freedesktop
sizes, and depends on the packages of the web engine's libraries, helper
process and data. Installed with apt-get (as root only: it changes the
system, and is removed again), it starts from its desktop entry's command,
shows its skin and first page with its icon on the window, and closes with
its Exit button leaving nothing behind."""

import configparser
import os
import shlex
import shutil
import struct
import subprocess
import zlib

import kibe2e
from kibe2e import check

PACKAGE = "kibdemo-e2e"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def write_icon(path, size=40):
    """A small PNG: a blue disc on a transparent square."""
    rows = b""
    for y in range(size):
        rows += b"\0" + b"".join(bytes((30, 90, 200, 255)) if (x - size / 2) ** 2 + (y - size / 2) ** 2 < (size / 2 - 2) ** 2
                                 else bytes(4) for x in range(size))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def depends_names(control):
    for line in control.splitlines():
        if line.startswith("Depends:"):
            return {item.split("(")[0].strip() for item in line[len("Depends:"):].split(",")}
    return set()


def inspect(deb, work):
    info = subprocess.run(["dpkg-deb", "--info", deb], capture_output=True, text=True)
    check(info.returncode == 0, "dpkg-deb --info failed: " + info.stderr)
    control = subprocess.run(["dpkg-deb", "--field", deb], capture_output=True, text=True).stdout
    for field in ("Package: " + PACKAGE, "Version: 2.5", "Maintainer: Demo Author <demo@example.org>",
                  "Description: Demo browser for the tests"):
        check(field in control, "the control file has no %r:\n%s" % (field, control))
    # The web engine's libraries, its helper process (linked by nothing) and
    # its data, and the toolkit the window module links.
    needed = {"libqt6webenginewidgets6", "libqt6webenginecore6", "libqt6webenginecore6-bin",
              "libqt6webengine6-data", "libqt6widgets6", "libqt6gui6", "libqt6multimedia6", "libc6"}
    missing = needed - depends_names(control)
    check(not missing, "Depends lacks %s:\n%s" % (", ".join(sorted(missing)), control))

    root = os.path.join(work, "contents")
    check(subprocess.run(["dpkg-deb", "-x", deb, root]).returncode == 0, "dpkg-deb -x failed")
    browser = os.path.join(root, "usr/bin", PACKAGE)
    check(os.access(browser, os.X_OK), "no browser at /usr/bin/" + PACKAGE)
    for size in SIZES:
        icon = os.path.join(root, "usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, PACKAGE))
        check(os.path.isfile(icon), "no %dx%d icon" % (size, size))
        with open(icon, "rb") as f:
            head = f.read(24)
        check(head[:8] == b"\x89PNG\r\n\x1a\n" and struct.unpack(">II", head[16:24]) == (size, size),
              "the %dx%d icon is no PNG of that size" % (size, size))
    desktop = os.path.join(root, "usr/share/applications", PACKAGE + ".desktop")
    check(os.path.isfile(desktop), "no desktop entry")
    if shutil.which("desktop-file-validate"):
        result = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        check(result.returncode == 0 and not result.stdout.strip(), "desktop-file-validate: " + result.stdout)
    entry = configparser.RawConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop)
    section = entry["Desktop Entry"]
    check(section.get("Icon") == PACKAGE and section.get("StartupWMClass") == PACKAGE,
          "desktop entry: Icon=%r StartupWMClass=%r" % (section.get("Icon"), section.get("StartupWMClass")))
    check(section.get("Name") == PACKAGE, "desktop entry Name=%r" % section.get("Name"))
    if shutil.which("lintian"):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", deb], capture_output=True, text=True)
        complaints = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        check(result.returncode == 0 and not complaints, "lintian: \n" + result.stdout + result.stderr)


def install_and_run(args, deb, work):
    if os.geteuid() != 0:
        raise kibe2e.Skip("installing the package needs root (it changes the system; CI runs as root)")
    kibe2e.need("apt-get")
    result = subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", deb], capture_output=True,
                            text=True, timeout=600, env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    check(result.returncode == 0, "apt-get install failed:\n" + result.stdout + result.stderr)
    try:
        desktop = "/usr/share/applications/%s.desktop" % PACKAGE
        entry = configparser.RawConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(desktop)
        command = [word for word in shlex.split(entry["Desktop Entry"]["Exec"]) if not word.startswith("%")]
        program = shutil.which(command[0])
        check(program == "/usr/bin/" + PACKAGE, "the entry's command %r is not the installed browser" % command[0])
        home = kibe2e.Home(os.path.join(work, "home"))
        skin = os.path.join(args.demo, "Graphics", "skin_normal.bmp")
        with kibe2e.Display() as display:
            browser = kibe2e.Browser(display, program, home, args=command[1:])
            with kibe2e.watched(browser, display, work):
                layout, window = kibe2e.wait_skin_and_page(display, browser, home, program, skin, (260, 100))
                # The window carries the package's icon and the browser's name.
                props = display.run("xprop", "-id", str(browser.main), "WM_CLASS", "_NET_WM_ICON")
                check('"%s"' % PACKAGE in props.split("WM_CLASS", 1)[1].splitlines()[0],
                      "window class: " + props.splitlines()[0])
                check("_NET_WM_ICON(CARDINAL)" in props, "the window has no icon: " + props[:200])
                kibe2e.exit_by_button(display, browser, layout, (window.x, window.y))
        check(home.leftovers() == [], "the installed browser left %r in TMPDIR" % home.leftovers())
    finally:
        subprocess.run(["dpkg", "--purge", PACKAGE], capture_output=True)


def scenario(args, work):
    if not args.windowed or not args.kibpack:
        raise kibe2e.Skip("this build has no windowed browser")
    if not shutil.which("dpkg-deb") or not shutil.which("dpkg-shlibdeps"):
        raise kibe2e.Skip("dpkg-deb and dpkg-shlibdeps (dpkg-dev) are not installed")
    icon = os.path.join(work, "icon.png")
    write_icon(icon)
    deb = os.path.join(work, PACKAGE + ".deb")
    # Fields and icons that cannot work stop kibpack before anything is written.
    not_a_picture = os.path.join(work, "not-a-picture.png")
    with open(not_a_picture, "w") as f:
        f.write("no picture")
    for option, value, said in (("--icon", not_a_picture, "cannot read the icon"),
                                ("--package-version", "one", "version"),
                                ("--maintainer", "nobody", "maintainer")):
        result = subprocess.run([args.kibpack, args.demo, "--deb", deb, "--engine", args.engine, option, value],
                                capture_output=True, text=True, timeout=300)
        check(result.returncode == 1 and said in result.stderr,
              "kibpack %s %s: exit %d, %s" % (option, value, result.returncode, result.stderr))
        check(not os.path.exists(deb) and not os.path.exists(deb + ".part"), "kibpack %s %s left a package" % (option, value))
    result = subprocess.run([args.kibpack, args.demo, "--deb", deb, "--engine", args.engine, "--icon", icon,
                             "--package-version", "2.5", "--maintainer", "Demo Author <demo@example.org>",
                             "--summary", "Demo browser for the tests", "--quiet"],
                            capture_output=True, text=True, timeout=300)
    check(result.returncode == 0, "kibpack --deb failed:\n" + result.stderr)
    check(not os.path.exists(deb + ".part"), "kibpack left its partial package")
    inspect(deb, work)
    install_and_run(args, deb, work)


kibe2e.run(scenario)
