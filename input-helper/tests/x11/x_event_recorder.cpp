// A small X client for the Xvfb tests: it maps one window and writes every input event that reaches
// it to standard output, one line each, until its standard input closes.
//
//   x_event_recorder <x> <y> <width> <height> [focus] [grab-keyboard] [parent=<window>]
//
// With parent=, the window is made inside that window of another client (as embedding does), at
// x and y within it.
// First line: "ready <pid> <window>". Then "motion <root-x> <root-y>", "button_press <n>",
// "button_release <n>", "key_press <keysym-hex>", "key_release <keysym-hex>".
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int gXkbEventBase = -1;

void wait_until_mapped(Display* display, Window window) {
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (!(event.type == MapNotify && event.xmap.window == window));
}

void report(XEvent& event) {
    switch (event.type) {
        case MotionNotify:
            std::printf("motion %d %d\n", event.xmotion.x_root, event.xmotion.y_root);
            break;
        case ButtonPress:
        case ButtonRelease:
            std::printf("%s %u\n", event.type == ButtonPress ? "button_press" : "button_release",
                        event.xbutton.button);
            break;
        case KeyPress:
        case KeyRelease: {
            char text[32];
            KeySym keysym = NoSymbol;
            XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
            std::printf("%s 0x%lx\n", event.type == KeyPress ? "key_press" : "key_release", keysym);
            break;
        }
        case MappingNotify:
            XRefreshKeyboardMapping(&event.xmapping);
            return;
        default:
            // Like the toolkits, follow XKB's own map notifications: with XKB, Xlib's key lookup
            // does not see a changed key through the core MappingNotify alone.
            if (event.type == gXkbEventBase) {
                auto* xkb = reinterpret_cast<XkbEvent*>(&event);
                if (xkb->any.xkb_type == XkbMapNotify) {
                    XkbRefreshKeyboardMapping(&xkb->map);
                }
            }
            return;
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr,
                     "usage: x_event_recorder x y width height [focus] [grab-keyboard] [parent=<window>]\n");
        return 2;
    }
    bool focus = false;
    bool grab = false;
    Window parent = None;
    for (int i = 5; i < argc; ++i) {
        focus = focus || std::strcmp(argv[i], "focus") == 0;
        grab = grab || std::strcmp(argv[i], "grab-keyboard") == 0;
        if (std::strncmp(argv[i], "parent=", 7) == 0) {
            parent = std::strtoul(argv[i] + 7, nullptr, 10);
        }
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "cannot open display\n");
        return 1;
    }
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display, &opcode, &gXkbEventBase, &error, &major, &minor)) {
        XkbSelectEvents(display, XkbUseCoreKbd, XkbMapNotifyMask, XkbMapNotifyMask);
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PointerMotionMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask |
                            KeyReleaseMask | StructureNotifyMask;
    const Window window = XCreateWindow(
        display, parent != None ? parent : DefaultRootWindow(display), std::atoi(argv[1]), std::atoi(argv[2]),
        static_cast<unsigned>(std::atoi(argv[3])), static_cast<unsigned>(std::atoi(argv[4])), 0,
        CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    XMapRaised(display, window);
    wait_until_mapped(display, window);
    if (focus) {
        XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
    }
    if (grab &&
        XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
        std::fprintf(stderr, "keyboard grab failed\n");
        return 1;
    }
    XSync(display, False);
    std::printf("ready %d %lu\n", static_cast<int>(getpid()), window);
    std::fflush(stdout);

    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            report(event);
        }
        if (poll(fds, 2, -1) < 0) {
            continue;
        }
        if (fds[1].revents != 0) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
                break;
            }
        }
    }
    XCloseDisplay(display);
    return 0;
}
