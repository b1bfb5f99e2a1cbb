#!/usr/bin/python3
"""A screen reader's view of one process: reads it over the accessibility bus (AT-SPI) as an
orca-like client does. Every event the process sends makes the walker ask about the event's source
(and its parent), and then walk the process's whole tree again (names, roles, states, places, and
what is on screen below). Each element is also asked for one child past those it counted, as a
reader whose count is from a moment before asks when a child went in between (a scroll bar that
hid): there is none to answer.
The events that came in meanwhile are asked about together, each source once, right before the
walk: a reader that asked about each on its own, each question a round trip to a process that a
loaded machine answers slowly, would fall behind a process that keeps changing and never walk.
A line "walk" on its input asks it to read the window, as a person asks a reader to: once the walk
it is in when asked, or else the next one, is over, the walker prints "read <n>", n the count of
lines "walk" so far. (So a test that waits for a walk never waits for one that already passed, or
for a change that no longer comes.)
It prints "ready" once it has found the process with a window, then for each walk what a reader
would tell of it: one line per element that says it has the focus ("focus <showing 0|1> <role>
<tab> <name>"), one per window of the process with its place on the screen ("window <x> <y> <width>
<height> <role> <tab> <name>"), how many elements it could not read if any ("unread <n>"), and
last "walked <n> in <seconds> s". A line "look" on its input asks for a walk at once (once the walk
under way is done), which it begins with a line "looking". It runs until it is terminated or its
input closes (the process is gone).

Usage: tree_walker.py <process id>
"""
import os
import select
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
# The sources of the events since the last walk, each once.
sources = []
# What the walk under way found: the lines it prints before its "walked" line, and how many
# elements it could not read (the process did not answer in time, or the element went meanwhile).
told = []
missed = 0
# "look" lines not yet walked for.
looks = 0
# Walks asked for on the input, and of them those answered.
asked = 0
answered = 0
unread = b""


def say(line):
    try:
        print(line, flush=True)
    except BrokenPipeError:
        os._exit(0)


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
    global missed
    count = 1
    try:
        if not read(node, depth) and depth > 0:
            return count
        children = node.get_child_count()
    except GLib.Error:
        missed += 1
        return count
    for i in range(min(children, 500)):
        try:
            child = node.get_child_at_index(i)
        except GLib.Error:
            missed += 1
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


def ask_about(source):
    """What a reader asks when an element of the process tells of a change."""
    try:
        if source.get_process_id() != pid:
            return
        read(source)
        parent = source.get_parent()
        if parent is not None:
            read(parent)
    except GLib.Error:
        pass


def schedule_walk():
    global walk_pending
    if not walk_pending:
        walk_pending = True
        GLib.idle_add(walk_all)


def walk_all():
    global walk_pending, sources, answered, walking, missed, looks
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
        changed, sources = sources, []
        for source in changed:
            ask_about(source)
        if looks:
            looks = 0
            say("looking")
        started = time.monotonic()
        told.clear()
        missed = 0
        count = walk(app)
        for line in told:
            say(line)
        if missed:
            say(f"unread {missed}")
        say(f"walked {count} in {time.monotonic() - started:.1f} s")
    finally:
        walking = False
    # What was asked meanwhile is answered by this walk.
    if select.select([sys.stdin], [], [], 0)[0]:
        take_requests()
    if asked > answered:
        answered = asked
        say(f"read {answered}")
    if looks:
        schedule_walk()
    return False


def on_event(event):
    # Only noted here: every question to the process lets more events in, which AT-SPI hands to
    # this listener before anything else runs.
    source = event.source
    if source is not None and source not in sources:
        sources.append(source)
    schedule_walk()


def take_requests():
    global asked, unread, looks
    data = os.read(sys.stdin.fileno(), 4096)
    if not data:
        # The process it reads closed its end (it is gone, perhaps crashed): nothing holds the
        # harness's output open after it.
        os._exit(0)
    *lines, unread = (unread + data).split(b"\n")
    asked += lines.count(b"walk")
    looks += lines.count(b"look")


def on_request(channel, condition):
    take_requests()
    if asked > answered or looks:
        schedule_walk()
    return True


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
    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                      GLib.IOCondition.IN | GLib.IOCondition.HUP, on_request)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: Atspi.event_quit() or False)
    GLib.timeout_add(100, look_for_app)
    Atspi.event_main()


if __name__ == "__main__":
    main()
