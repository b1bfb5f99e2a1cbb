#include "rtc/x11_error_guard.h"

#include <QtDebug>
#include <mutex>

// Xlib's macros clash with Qt's names: after every Qt header.
#include <X11/Xlib.h>

namespace corvane::rtc {

namespace {

int logAndContinue(Display* display, XErrorEvent* event) {
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof text);
    qWarning() << "X error ignored:" << text << "request" << event->request_code << "/" << event->minor_code;
    return 0;
}

}  // namespace

void guardAgainstX11Errors() {
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(logAndContinue); });
}

}  // namespace corvane::rtc
