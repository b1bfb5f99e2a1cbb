#!/usr/bin/python3
"""A screen reader's view of one process: reads it over the accessibility bus (AT-SPI) as an
orca-like client does. Every event the process sends makes the walker ask about the event's source
at once, and then walk the process's whole tree again (names, roles, states, places, and what is on screen below).
Each element is also asked for one child past those it counted, as a reader whose count is from a
moment before asks when a child went in between (a scroll bar that hid): there is none to answer.
It prints "ready" once it has found the process with a window, then for each walk what a reader
would tell of it: one line per element that says it has the focus ("focus <showing 0|1> <role>
<tab> <name>"), one per window of the process with its place on the screen ("window <x> <y> <width>
<height> <role> <tab> <name>"), how many elements it could not read if any ("unread <n>"), and
last "walked <n> in <seconds> s". A line "look" on its input
asks for a walk at once, which it begins with a line "looking". It runs until it is terminated or the process is gone.

Usage: tree_walker.py <process id>
"""
import os
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

pid = int(sys.argv[1])
app = None
walk_pending = False
walking = False
walks = 0
# What the walk under way found: the lines it prints before its "walked" line, and how many
# elements it could not read (the process did not answer in time, or the element went meanwhile).
told = []
unread = 0


def say(line):
    try:
        print(line, flush=True)
    except BrokenPipeError:
        os._exit(0)


def process_gone():
    """Ends the walker with the process it reads (which may have crashed): nothing holds the
    harness's output open after it."""
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        os._exit(0)
    return True


def read(node, depth=-1):
    """What a screen reader reads of one element; every call is a request to the process. True
    when the element is on screen. During a walk (depth 0 and below) it notes the element that has
    the focus, and where each window (depth 1) stands."""
    name = node.get_name()
    role = node.get_role_name()
    states = node.get_state_set()
    node.get_index_in_parent()
    showing = states.contains(Atspi.StateType.SHOWING)
    if depth >= 0 and states.contains(Atspi.StateType.FOCUSED):
        told.append(f"focus {int(showing)} {role}\t{name}")
    if depth == 1:
        place = node.get_extents(Atspi.CoordType.SCREEN)
        told.append(f"window {place.x} {place.y} {place.width} {place.height} {role}\t{name}")
    return showing


def walk(node, depth=0):
    """Reads the element and, when it is on screen, what is below it, as a reader moving through
    the window does; the number of elements read."""
    global unread
    count = 1
    try:
        if not read(node, depth) and depth > 0:
            return count
        children = node.get_child_count()
    except GLib.Error:
        unread += 1
        return count
    for i in range(min(children, 500)):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            unread += 1
            continue
        if child is not None and depth < 40:
            count += walk(child, depth + 1)
    try:
        node.get_child_at_index(children)
    except GLib.Error:
        pass
    return count


def find_app():
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        candidate = desktop.get_child_at_index(i)
        try:
            if candidate is not None and candidate.get_process_id() == pid:
                return candidate
        except GLib.Error:
            continue
    return None


def walk_all():
    global walk_pending, walks, walking, unread
    if app is None:
        walk_pending = False
        return False
    if walking:
        # Called while the walk under way waits for an answer (libatspi dispatches events then):
        # a walk within it would find nothing. It walks again once that one is done.
        GLib.timeout_add(50, walk_all)
        return False
    walk_pending = False
    walking = True
    try:
        started = time.monotonic()
        told.clear()
        unread = 0
        count = walk(app)
        walks += 1
        for line in told:
            say(line)
        if unread:
            say(f"unread {unread}")
        say(f"walked {count} in {time.monotonic() - started:.1f} s")
    finally:
        walking = False
    return False


def look():
    """The walk a "look" line asks for: at once, or once the walk under way is done."""
    if walking:
        return True
    say("looking")
    walk_all()
    return False


def on_input(fd, condition):
    """A "look" line asks for a walk now; the end of the input ends nothing."""
    data = os.read(fd, 4096)
    if not data:
        return False
    if b"look" in data and app is not None:
        GLib.timeout_add(10, look)
    return True


def on_event(event):
    global walk_pending
    source = event.source
    try:
        if source is None or source.get_process_id() != pid:
            return
        read(source)
        parent = source.get_parent()
        if parent is not None:
            read(parent)
    except GLib.Error:
        pass
    if not walk_pending:
        walk_pending = True
        GLib.idle_add(walk_all)


def look_for_app():
    global app

    app = find_app()
    if app is None or app.get_child_count() == 0:
        app = None
        return True
    # Nothing is taken from the walker's own cache: every read is a request to the process.
    app.set_cache_mask(Atspi.Cache.NONE)
    say("ready")
    walk_all()
    return False


def main():
    listener = Atspi.EventListener.new(on_event)
    for kind in ("object:children-changed", "object:state-changed", "object:property-change",
                 "object:visible-data-changed", "object:text-changed", "object:selection-changed",
                 "focus:", "window:"):
        listener.register(kind)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: Atspi.event_quit() or False)
    GLib.timeout_add(100, look_for_app)
    GLib.timeout_add(1000, process_gone)
    GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, 0, GLib.IOCondition.IN | GLib.IOCondition.HUP, on_input)
    Atspi.event_main()


if __name__ == "__main__":
    main()
