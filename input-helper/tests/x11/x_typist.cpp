// A typing X client for the Xvfb tests: the person at the host, typing fast. It maps a window,
// gives it the keyboard focus, types into it through XTest and counts what reaches it.
//
//   x_typist <keys> <keys-per-second>
//
// It presses and releases "a" <keys> times at the given rate, then "z" as the end mark, and writes
// one line once the mark arrived (or two seconds after it was typed):
// "typed <keys> received <presses of a that arrived> focus_changes <focus events after the first>".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

struct Counts {
    int received = 0;
    int focusChanges = 0;
    bool endSeen = false;
};

void take_events(Display* display, Counts& counts) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            const KeySym keysym = XLookupKeysym(&event.xkey, 0);
            counts.received += keysym == XK_a ? 1 : 0;
            counts.endSeen = counts.endSeen || keysym == XK_z;
        } else if (event.type == FocusIn || event.type == FocusOut) {
            ++counts.focusChanges;
        }
    }
}

void type_key(Display* display, KeyCode keycode) {
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: x_typist <keys> <keys-per-second>\n");
        return 2;
    }
    const int keys = std::atoi(argv[1]);
    const long intervalNs = 1000000000L / std::atol(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = KeyPressMask | FocusChangeMask | StructureNotifyMask;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 700, 500, 200, 100, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    Counts counts;
    take_events(display, counts);
    counts = Counts{};

    const KeyCode a = XKeysymToKeycode(display, XK_a);
    const KeyCode z = XKeysymToKeycode(display, XK_z);
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (int i = 0; i < keys; ++i) {
        type_key(display, a);
        take_events(display, counts);
        next.tv_nsec += intervalNs;
        while (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    type_key(display, z);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    for (take_events(display, counts); !counts.endSeen && std::chrono::steady_clock::now() < deadline;
         take_events(display, counts)) {
        poll(&fd, 1, 100);
    }
    std::printf("typed %d received %d focus_changes %d\n", keys, counts.received, counts.focusChanges);
    XCloseDisplay(display);
    return 0;
}
