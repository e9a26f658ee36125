#!/usr/bin/python3
"""Asks the accessibility bus what a screen reader would learn of an
application: run with the system's Python, which has pyatspi.

  atspi_probe.py APP tree           -> JSON list of [role, name, focusable]
  atspi_probe.py APP press NAME     -> presses the push button NAME
  atspi_probe.py APP focused        -> JSON list of [role, name] of the objects
                                       that say they have the focus (a page's
                                       document may keep saying so)
  atspi_probe.py APP text NAME      -> JSON text of the edit box NAME
  atspi_probe.py APP top            -> JSON list of [role, name] of the
                                       application's top-level objects
"""

import json
import sys

import pyatspi


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and name in (app.name or ""):
            return app
    raise SystemExit("no application named %r on the accessibility bus" % name)


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


def main():
    app = application(sys.argv[1])
    command = sys.argv[2]
    if command == "tree":
        out = []
        for node in walk(app):
            states = node.getState()
            out.append([node.getRoleName(), node.name or "", states.contains(pyatspi.STATE_FOCUSABLE)])
        print(json.dumps(out))
    elif command == "press":
        for node in walk(app):
            if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == sys.argv[3]:
                action = node.queryAction()
                for i in range(action.nActions):
                    if action.getName(i) == "Press":
                        action.doAction(i)
                        print(json.dumps(True))
                        return
        print(json.dumps(False))
    elif command == "text":
        for node in walk(app):
            if node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and node.name == sys.argv[3]:
                text = node.queryText()
                print(json.dumps(text.getText(0, text.characterCount)))
                return
        print(json.dumps(None))
    elif command == "top":
        print(json.dumps([[app.getChildAtIndex(i).getRoleName(), app.getChildAtIndex(i).name or ""]
                          for i in range(app.childCount)]))
    elif command == "focused":
        print(json.dumps([[node.getRoleName(), node.name or ""] for node in walk(app)
                          if node.getState().contains(pyatspi.STATE_FOCUSED)]))


main()
