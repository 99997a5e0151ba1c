#!/usr/bin/python3
"""Finds the program's controls as a screen reader does: over the accessibility bus (AT-SPI), by
role and name, in the window whose title matches. Used by desktop-steps.sh.

  a11y.py find [-w TITLE] [-t S] [--enabled] [--extents] ROLE NAME  its centre "X Y" (or "X Y W H")
  a11y.py wait-state [-w TITLE] [-t S] [--not] ROLE NAME STATE    until it has (not) the state
  a11y.py gone [-w TITLE] [-t S] ROLE NAME                        until no such control shows
  a11y.py ready [-w TITLE] [-t S]                                 until the window shows its controls
  a11y.py box [-t S]                                              until a message box shows; its size
  a11y.py dump [-w TITLE]                                         the windows' controls
  a11y.py at X Y                                                  what lies at a point of the screen

ROLE is AT-SPI's role name ("push button", "check box", "page tab", "text", ...); NAME is the
accessible name, exactly, or "GROUP > NAME" for one inside a group named GROUP. TITLE is a regular expression searched in the window titles. The control
must be showing on the screen; each command waits (20 s by default) for its condition, then says
what it could not find and exits with 1.
"""
import argparse
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Items of lists and tables are many and never what a script looks for.
LEAVES = {"list item", "table cell", "tree item", "row header", "column header"}


def windows(title):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for j in range(app.get_child_count()):
            win = app.get_child_at_index(j)
            if win is not None and (title is None or re.search(title, win.get_name() or "")):
                yield win


def walk(node, depth=0, names=()):
    """The showing controls under the node, with their depth and the names of their ancestors."""
    yield node, depth, names
    if node.get_role_name() in LEAVES:
        return
    names = names + (node.get_name() or "",)
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None and child.get_state_set().contains(Atspi.StateType.SHOWING):
            yield from walk(child, depth + 1, names)


def states(node):
    s = node.get_state_set()
    return {Atspi.StateType(v).value_nick for v in range(Atspi.StateType.LAST_DEFINED) if s.contains(v)}


def inside(node, win):
    """Its centre lies in the window (pages of a stack that are put aside say they show)."""
    e, w = node.get_extents(Atspi.CoordType.SCREEN), win.get_extents(Atspi.CoordType.SCREEN)
    x, y = e.x + e.width // 2, e.y + e.height // 2
    return e.width > 0 and e.height > 0 and w.x <= x < w.x + w.width and w.y <= y < w.y + w.height


def lookup(title, role, name, need=(), without=()):
    """The first showing control with the role and name (with the states in need and none of those in
    without), or None. A name "Group > Name" asks for a control named Name inside one named Group."""
    *outer, name = [n.strip() for n in name.split(" > ")]
    for win in windows(title):
        for node, _, names in walk(win):
            if node.get_role_name() == role and (node.get_name() or "").strip() == name \
                    and all(o in names for o in outer) and inside(node, win):
                st = states(node)
                if all(n in st for n in need) and not any(n in st for n in without):
                    return node
    return None


def extents(node):
    e = node.get_extents(Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def ready(title):
    """The window, once it shows a control of its own."""
    for win in windows(title):
        for node, depth, _ in walk(win):
            if depth > 0 and inside(node, win):
                return win
    return None


def box():
    """The size ("W H") of the message box that shows, if one does."""
    for win in windows(None):
        if win.get_role_name() == "alert" and win.get_state_set().contains(Atspi.StateType.SHOWING):
            return "%d %d" % extents(win)[2:]
    return None


def wait_for(args, what, probe):
    """Waits until probe() gives something; says what was missing when the time is up."""
    end = time.monotonic() + args.timeout
    while True:
        try:
            found = probe()
        except GLib.Error:
            found = None  # a window closing under the walk
        if found is not None:
            return found
        if time.monotonic() > end:
            where = f" in '{args.window}'" if args.window else ""
            print(f"a11y: {what}{where} after {args.timeout:g} s", file=sys.stderr)
            sys.exit(1)
        time.sleep(0.1)


def at_point(x, y):
    """What lies at the point of the screen: the window opened last first."""
    for win in reversed(list(windows(None))):
        node = win
        while True:
            child = node.get_accessible_at_point(x, y, Atspi.CoordType.SCREEN)
            if child is None or child == node:
                break
            node = child
        if node is not win:
            parts = []
            n = node
            while n is not None and n.get_role_name() != "application":
                parts.append(f"{n.get_role_name()}:'{n.get_name()}'")
                n = n.get_parent()
            return " < ".join(parts)
    return "nothing"


def main():
    p = argparse.ArgumentParser()
    sub = p.add_subparsers(dest="cmd", required=True)
    for cmd in ("find", "wait-state", "gone", "ready", "box", "dump", "at"):
        s = sub.add_parser(cmd)
        s.add_argument("-w", "--window")
        s.add_argument("-t", "--timeout", type=float, default=20)
        if cmd == "at":
            s.add_argument("x", type=int)
            s.add_argument("y", type=int)
        elif cmd in ("find", "wait-state", "gone"):
            s.add_argument("role")
            s.add_argument("name")
        if cmd == "find":
            s.add_argument("--enabled", action="store_true")
            s.add_argument("--extents", action="store_true")
        if cmd == "wait-state":
            s.add_argument("--not", dest="absent", action="store_true")
            s.add_argument("state")
    args = p.parse_args()
    if args.cmd == "dump":
        for win in windows(args.window):
            for node, depth, _ in walk(win):
                x, y, w, h = extents(node)
                shown = sorted(states(node) & {"enabled", "checked", "selected", "focused"})
                print(f"{'  ' * depth}{node.get_role_name()} '{node.get_name()}' {x},{y} {w}x{h} {' '.join(shown)}")
    elif args.cmd == "at":
        print(at_point(args.x, args.y))
    elif args.cmd == "ready":
        wait_for(args, "no window with controls", lambda: ready(args.window))
    elif args.cmd == "box":
        print(wait_for(args, "no message box", box))
    elif args.cmd == "find":
        need = ("enabled",) if args.enabled else ()
        node = wait_for(args, f"no {args.role} '{args.name}'{' enabled' if need else ''}",
                        lambda: lookup(args.window, args.role, args.name, need))
        x, y, w, h = extents(node)
        print(x, y, w, h) if args.extents else print(x + w // 2, y + h // 2)
    elif args.cmd == "wait-state":
        need, without = ((), (args.state,)) if args.absent else ((args.state,), ())
        wait_for(args, f"no {args.role} '{args.name}' {'without' if args.absent else 'with'} {args.state}",
                 lambda: lookup(args.window, args.role, args.name, need, without))
    else:
        wait_for(args, f"the {args.role} '{args.name}' still shows",
                 lambda: None if lookup(args.window, args.role, args.name) else True)


if __name__ == "__main__":
    main()
