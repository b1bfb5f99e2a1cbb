#include "x11_urgency.h"

#include <QGuiApplication>
#include <QWidget>

// Xlib's macros clash with Qt's names: after every Qt header.
#include <X11/Xutil.h>

namespace corvane::runner {

namespace {

Display* x11Display() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

}  // namespace

void setUrgencyHint(QWidget& window, bool on) {
    Display* display = x11Display();
    if (display == nullptr) {
        return;
    }
    const auto id = static_cast<::Window>(window.winId());
    XWMHints* current = XGetWMHints(display, id);
    XWMHints fresh{};
    XWMHints* hints = current != nullptr ? current : &fresh;
    hints->flags = on ? (hints->flags | XUrgencyHint) : (hints->flags & ~XUrgencyHint);
    XSetWMHints(display, id, hints);
    XFlush(display);
    if (current != nullptr) {
        XFree(current);
    }
}

bool urgencyHint(QWidget& window) {
    Display* display = x11Display();
    if (display == nullptr) {
        return false;
    }
    XWMHints* hints = XGetWMHints(display, static_cast<::Window>(window.winId()));
    const bool urgent = hints != nullptr && (hints->flags & XUrgencyHint) != 0;
    if (hints != nullptr) {
        XFree(hints);
    }
    return urgent;
}

}  // namespace corvane::runner
