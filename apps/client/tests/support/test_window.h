#pragma once
// A window on the test screen, listed the way a window manager lists it, gone when destroyed.
// Xlib's macros (Status, Bool, …) clash with Qt's names: include this after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace corvane::testing {

class TestWindow {
public:
    explicit TestWindow(Display* display) : display_(display) {
        window_ =
            XCreateSimpleWindow(display_, DefaultRootWindow(display_), 600, 300, 320, 200, 0, 0, 0x0000FF);
        XStoreName(display_, window_, "Corvane test window");
        XMapWindow(display_, window_);
        XChangeProperty(display_, DefaultRootWindow(display_),
                        XInternAtom(display_, "_NET_CLIENT_LIST", 0), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&window_), 1);
        XSync(display_, 0);
    }
    ~TestWindow() {
        XDeleteProperty(display_, DefaultRootWindow(display_),
                        XInternAtom(display_, "_NET_CLIENT_LIST", 0));
        XDestroyWindow(display_, window_);
        XSync(display_, 0);
    }
    Window id() const { return window_; }

private:
    Display* display_;
    Window window_;
};

}  // namespace corvane::testing
