#include "native/x11/x11_connection.h"

#include <X11/XKBlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

namespace corvane::input {
namespace {

// Xlib reports errors through process-wide handlers; the helper has one connection, used by the
// main thread only, so plain statics serve.
struct TrappedError {
    bool happened = false;
    int code = 0;
    std::string text;
};
TrappedError gTrapped;
bool gConnectionLost = false;

int note_error(::Display* display, XErrorEvent* event) {
    if (!gTrapped.happened) {
        char text[256] = {};
        XGetErrorText(display, event->error_code, text, sizeof text);
        gTrapped = TrappedError{true, event->error_code, text};
    }
    return 0;
}

int note_io_error(::Display*) {
    gConnectionLost = true;
    return 0;
}

// Returning here, instead of exiting, leaves the display marked as dead: later calls do nothing.
void keep_running_after_io_error(::Display*, void*) {
    gConnectionLost = true;
}

}  // namespace

std::string call_failed(std::string_view call, std::string_view why) {
    std::string text;
    text.append(call).append(" failed: ").append(why);
    return text;
}

std::variant<std::shared_ptr<X11Connection>, std::string> X11Connection::open() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return std::string("DISPLAY is not set");
    }
    XSetErrorHandler(note_error);
    XSetIOErrorHandler(note_io_error);
    ::Display* display = XOpenDisplay(name);
    if (display == nullptr) {
        return "cannot open the X display \"" + std::string(name) + "\"";
    }
    XSetIOErrorExitHandler(display, keep_running_after_io_error, nullptr);
    return std::shared_ptr<X11Connection>(new X11Connection(display));
}

X11Connection::X11Connection(::Display* display)
    : display_(display), root_(DefaultRootWindow(display)), screen_(DefaultScreen(display)) {
    int opcode = 0;
    int error = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display_, &opcode, &xkbEventBase_, &error, &major, &minor)) {
        XkbSelectEvents(display_, XkbUseCoreKbd, XkbMapNotifyMask | XkbNewKeyboardNotifyMask,
                        XkbMapNotifyMask | XkbNewKeyboardNotifyMask);
    } else {
        xkbEventBase_ = -1;
    }
    if (XRRQueryExtension(display_, &randrEventBase_, &error)) {
        XRRSelectInput(display_, root_,
                       RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    } else {
        randrEventBase_ = -1;
    }
}

X11Connection::~X11Connection() {
    if (!gConnectionLost) {
        XCloseDisplay(display_);
    }
}

bool X11Connection::lost() const {
    return gConnectionLost;
}

void X11Connection::begin() {
    gTrapped = TrappedError{};
}

std::optional<std::string> X11Connection::sync_error(const char* call) {
    if (gConnectionLost) {
        return call_failed(call, kConnectionLost);
    }
    XSync(display_, False);
    if (gConnectionLost) {
        return call_failed(call, kConnectionLost);
    }
    if (!gTrapped.happened) {
        return std::nullopt;
    }
    const TrappedError error = gTrapped;
    gTrapped = TrappedError{};
    return call_failed(call, error.text + " (X error " + std::to_string(error.code) + ")");
}

void X11Connection::drain_events() {
    if (gConnectionLost) {
        return;
    }
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            ++keymapGeneration_;
        } else if (xkbEventBase_ >= 0 && event.type == xkbEventBase_) {
            ++keymapGeneration_;
        } else if (randrEventBase_ >= 0 && (event.type == randrEventBase_ + RRScreenChangeNotify ||
                                            event.type == randrEventBase_ + RRNotify)) {
            XRRUpdateConfiguration(&event);
            ++outputsGeneration_;
        }
    }
}

}  // namespace corvane::input
