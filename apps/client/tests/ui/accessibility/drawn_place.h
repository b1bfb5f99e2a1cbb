#pragma once
// Where the X server draws a top-level window: its place on the root window, whatever the toolkit
// or the window manager believe. Xlib's macros (Status, Bool, …) clash with Qt's names: include
// this after every Qt header.
#include <X11/Xlib.h>
#include <QRect>
#include <QWidget>

namespace corvane::testing {

inline QRect drawnPlace(const QWidget& window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return {};
    }
    int x = 0;
    int y = 0;
    Window child = 0;
    const bool placed = XTranslateCoordinates(display, static_cast<Window>(window.winId()),
                                              DefaultRootWindow(display), 0, 0, &x, &y, &child) != 0;
    XCloseDisplay(display);
    return placed ? QRect(QPoint(x, y), window.size()) : QRect();
}

}  // namespace corvane::testing
