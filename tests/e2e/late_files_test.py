#!/usr/bin/env python3
"""A packed browser whose project holds many files besides its pages shows
its window before all of it is unpacked, and a page that asks for a file
still to come gets it. The demo, with 50,000 extra files and a start page
that loads a picture whose name only its script puts together (so the
browser cannot know it is needed first, and unpacks it last): once loaded,
the picture's width is what the file says and the page sets the state
"Compact" (a missing picture would set "Popped"). The run leaves nothing in
the temporary directory."""

import os
import shutil
import subprocess

import kibe2e
from kibe2e import check

PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Late picture</title></head>
<body><h1>Late picture</h1>
<script>
function look(state) { window.external.SK2Command("Main Dialog,Set State," + state); }
window.addEventListener("load", function () {
  var picture = new Image();
  picture.onload = function () { look(picture.naturalWidth == %d ? "Compact,820,560" : "Popped,760,520"); };
  picture.onerror = function () { look("Popped,760,520"); };
  picture.src = "extra/" + ["zz", "late.bmp"].join("-");
});
</script></body></html>
"""


def scenario(args, work):
    if not args.windowed or not (args.kibpack and args.engine and args.demo):
        raise kibe2e.Skip("this build has no windowed browser or the test was given no packer")
    project = os.path.join(work, "project")
    shutil.copytree(args.demo, project)
    extra = os.path.join(project, "Additional", "extra")
    os.makedirs(extra)
    # Many small files take the unpack a while (each is a file to create),
    # longer than the window and its first page. The packer keeps names in
    # order, so the picture comes after all of them.
    for i in range(50000):
        with open(os.path.join(extra, "f%05d.txt" % i), "w") as f:
            f.write("a file the start page does not need\n")
    picture = os.path.join(project, "Graphics", "skin_compact.bmp")
    width, _, _ = kibe2e.read_bmp(picture)
    shutil.copy(picture, os.path.join(extra, "zz-late.bmp"))
    with open(os.path.join(project, "Additional", "start.htm"), "w") as f:
        f.write(PAGE % width)
    packed = os.path.join(work, "bigdemo")
    subprocess.run([args.kibpack, project, "-o", packed, "--engine", args.engine, "--quiet"], check=True)

    home = kibe2e.Home(os.path.join(work, "home"))
    with kibe2e.Display() as display:
        layout = kibe2e.Layout(packed, home, states=["Compact,820,560"])  # where Exit is then
        browser = kibe2e.Browser(display, packed, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window()
            # Compact: the picture came, whole; Popped (760x520): it was missing.
            browser.wait_main_size((820, 560), timeout=60)
            main = browser.main_rect()
            kibe2e.exit_by_button(display, browser, layout, (main.x, main.y))
        check(home.leftovers() == [], "the run left %r in TMPDIR" % home.leftovers())


kibe2e.run(scenario)
