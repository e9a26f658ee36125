#!/usr/bin/env python3
"""What a person sees change under the pointer and with the page: an image
button shows its mouse-over look when the pointer rests on it and its pressed
look while the button is held; the "Page Title" label follows the title of
each page the main view opens; the "Status" label shows the address of the
link under the pointer."""

import os

import kibe2e
from kibe2e import check


def write_page(path, title):
    # A wide link across the top of the page, for the pointer to rest on.
    with open(path, "w", encoding="utf-8") as page:
        page.write("<!DOCTYPE html><html><head><title>%s</title></head>"
                   "<body style='margin:0'><a href='elsewhere-%s.htm' style='display:block;"
                   "font-size:40px;line-height:80px'>%s</a></body></html>"
                   % (title, title.split()[0].lower(), title))


SAME = 20  # differing pixels below this count as the same picture


def settled(display, rect):
    """The picture in `rect` once it has stopped changing."""
    shot = display.screenshot(rect)
    def steady():
        nonlocal shot
        previous, shot = shot, display.screenshot(rect)
        return shot.differing_pixels(previous) == 0
    kibe2e.wait_until(steady, 5, "a steady picture", interval=0.2)
    return shot


def changed(display, rect, reference, what, timeout=5):
    """The picture in `rect` once it differs from `reference`."""
    found = []
    def differs():
        shot = display.screenshot(rect)
        if shot.differing_pixels(reference) > SAME:
            found.append(shot)
            return True
        return False
    kibe2e.wait_until(differs, timeout, what)
    return settled(display, rect) if found else None


def scenario(args, work):
    if not args.windowed:
        raise kibe2e.Skip("this build has no windowed browser")
    first = os.path.join(work, "first.htm")
    second = os.path.join(work, "second.htm")
    write_page(first, "First page WWWWWWWW")
    write_page(second, "Second page iiii")
    with kibe2e.Display() as display:
        home = kibe2e.Home(os.path.join(work, "home"))
        layout = kibe2e.Layout(args.browser, home)
        browser = kibe2e.Browser(display, args.browser, home)
        with kibe2e.watched(browser, display, work):
            browser.find_main_window(size=(960, 640))
            main = browser.main_rect()

            # The button's looks: normal, under the pointer, held down, and
            # normal again once the pointer has gone.
            button = layout.bounds("Refresh").moved(main.x, main.y)
            looks = {look: os.path.join(args.demo, "Graphics", "refresh_%s.bmp" % letter)
                     for look, letter in (("normal", "n"), ("over", "h"), ("pressed", "p"))}

            def expect_look(look, what):
                kibe2e.wait_until(lambda: kibe2e.shown_picture(display, button, looks) == look, 5, what)

            display.move(main.x + 500, main.y + 300)
            expect_look("normal", "the normal look")
            display.move(*button.center)
            expect_look("over", "the mouse-over look")
            display.run("xdotool", "mousedown", "1")
            expect_look("pressed", "the pressed look")
            display.run("xdotool", "mouseup", "1")
            display.move(main.x + 500, main.y + 300)
            expect_look("normal", "the normal look once the pointer has left")

            # The title label follows the page of the main view.
            label = layout.bounds("PageTitle").moved(main.x, main.y)
            shots = []
            for page in (first, second):
                before = display.screenshot(label)
                kibe2e.type_address(display, browser, layout, page)
                shots.append(changed(display, label, before,
                                     "the title label to show the title of %s" % os.path.basename(page), 15))
            check(shots[0].differing_pixels(shots[1]) > SAME, "both pages left the same title label")

            # The status label shows the address of the link under the pointer,
            # and something else again once the pointer has left the link.
            status = layout.bounds("Status").moved(main.x, main.y)
            web = layout.bounds("Main Web").moved(main.x, main.y)
            display.move(web.x + 300, web.y + 300)
            loaded = settled(display, status)
            display.move(web.x + 100, web.y + 40)
            over_link = changed(display, status, loaded, "the status label to show the link's address")
            display.move(web.x + 300, web.y + 300)
            changed(display, status, over_link, "the status label to drop the link's address")

            kibe2e.exit_by_button(display, browser, layout, (main.x, main.y))


if __name__ == "__main__":
    kibe2e.run(scenario)
