#!/usr/bin/python3
"""A screen reader's view of one process: reads it over the accessibility bus (AT-SPI) as an
orca-like client does. Every event the process sends makes the walker ask about the event's source
at once, and then walk the process's whole tree again (names, roles, states, places, and what is on screen below).
Each element is also asked for one child past those it counted, as a reader whose count is from a
moment before asks when a child went in between (a scroll bar that hid): there is none to answer.
It prints "ready" once it has found the process with a window, then one line per walk
("walked <n> in <seconds> s") and runs until it is terminated or the process is gone.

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
walks = 0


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


def read(node):
    """What a screen reader reads of one element; every call is a request to the process. True
    when the element is on screen."""
    node.get_name()
    node.get_role_name()
    states = node.get_state_set()
    node.get_index_in_parent()
    return states.contains(Atspi.StateType.SHOWING)


def walk(node, depth=0):
    """Reads the element and, when it is on screen, what is below it, as a reader moving through
    the window does; the number of elements read."""
    count = 1
    try:
        if not read(node) and depth > 0:
            return count
        children = node.get_child_count()
    except GLib.Error:
        return count
    for i in range(min(children, 500)):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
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
    global walk_pending, walks
    walk_pending = False
    if app is None:
        return False
    started = time.monotonic()
    count = walk(app)
    walks += 1
    say(f"walked {count} in {time.monotonic() - started:.1f} s")
    return False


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
    Atspi.event_main()


if __name__ == "__main__":
    main()
