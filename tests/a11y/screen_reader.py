#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Reads a program's accessible tree over AT-SPI as a screen reader does
# (pyatspi), for the accessibility tests. Commands, each printing JSON or
# lines on stdout:
#   enable on|off          sets org.a11y.Status IsEnabled on the session's org.a11y.Bus
#   apps                   the names of the applications on the desktop
#   tree APP               the application's tree, waiting up to 20 s for it
#   do APP PATH            the first action of the object at PATH ("role:name/role:name"
#                          from the application down); prints its answer, how long it took,
#                          and whether its top-level window was still there after 50 reads
#                          made at once (an action may close it meanwhile)
#   events APP             prints the events the application sends, one a line
#                          ("type|role|name|detail1"), after a line "ready"
import json
import sys
import time

from gi.repository import Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402


def set_enabled(on):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", on))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


def find_app(name, wait=20.0):
    end = time.monotonic() + wait
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        if time.monotonic() > end:
            return None
        time.sleep(0.1)


def states(o):
    return sorted(pyatspi.stateToString(s) for s in o.getState().getStates())


def extents(o):
    try:
        c = o.queryComponent()
    except NotImplementedError:
        return None
    out = {}
    for key, kind in (("screen", pyatspi.DESKTOP_COORDS), ("window", pyatspi.WINDOW_COORDS)):
        e = c.getExtents(kind)
        out[key] = [e.x, e.y, e.width, e.height]
    return out


def actions(o):
    try:
        a = o.queryAction()
    except NotImplementedError:
        return []
    return [{"name": a.getName(i), "keys": a.getKeyBinding(i)} for i in range(a.nActions)]


def dump(o):
    return {"role": o.getRoleName(), "name": o.name, "states": states(o),
            "actions": actions(o), "extents": extents(o),
            "children": [dump(c) for c in o]}


def find_path(app, path):
    o = app
    for step in path.split("/"):
        role, _, name = step.partition(":")
        o = next((c for c in o if c.getRoleName() == role and c.name == name), None)
        if o is None:
            return None
    return o


def read_on(window):
    """Reads the action's window over and over as the action may take it
    away: "gone" once it is defunct or no longer answers, else "shown"."""
    for _ in range(50):
        try:
            if pyatspi.STATE_DEFUNCT in window.getState().getStates():
                return "gone"
            window.name, window.childCount, [c.name for c in window]
        except Exception:
            return "gone"
    return "shown"


def listen(app_name):
    kinds = ["focus:", "object:state-changed:focused", "object:state-changed:selected",
             "window:activate", "window:deactivate", "window:create", "window:destroy",
             "object:property-change:accessible-name"]

    def on_event(e):
        try:
            if e.host_application is None or e.host_application.name != app_name:
                return
            role, name = e.source.getRoleName(), e.source.name
        except Exception:  # an object already gone is no event to test
            return
        print(f"{e.type}|{role}|{name}|{e.detail1}", flush=True)

    pyatspi.Registry.registerEventListener(on_event, *kinds)

    def ready():
        # A call to the program after the registration: it has heard of the
        # listeners by the time it answers.
        app = find_app(app_name)
        if app is None:
            print("no application", flush=True)
            pyatspi.Registry.stop()
        else:
            app.childCount
            print("ready", flush=True)
        return False

    GLib.idle_add(ready)
    GLib.timeout_add_seconds(60, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()


def main(argv):
    command = argv[1]
    if command == "enable":
        set_enabled(argv[2] == "on")
        return 0
    if command == "apps":
        print(json.dumps([a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]))
        return 0
    if command == "events":
        listen(argv[2])
        return 0
    app = find_app(argv[2])
    if app is None:
        print(f"no application {argv[2]!r}", file=sys.stderr)
        return 3
    if command == "tree":
        print(json.dumps(dump(app)))
        return 0
    if command == "do":
        o = find_path(app, argv[3])
        if o is None:
            print(f"nothing at {argv[3]!r}", file=sys.stderr)
            return 4
        window = o
        while window.parent is not None and window.parent.getRoleName() != "application":
            window = window.parent
        start = time.monotonic()
        answer = o.queryAction().doAction(0)
        ms = int((time.monotonic() - start) * 1000)
        print(json.dumps({"answer": bool(answer), "ms": ms, "window": read_on(window)}))
        return 0
    print(f"unknown command {command!r}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
