#include "screen_painter.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace corvane::bench {

ScreenPainter::ScreenPainter() : display_(XOpenDisplay(nullptr)) {}

ScreenPainter::~ScreenPainter() {
    if (display_ != nullptr) {
        XCloseDisplay(display_);
    }
}

std::chrono::steady_clock::time_point ScreenPainter::paint(std::size_t colour) {
    const Window root = DefaultRootWindow(display_);
    GC gc = XCreateGC(display_, root, 0, nullptr);
    XSetForeground(display_, gc, kColours[colour % kColours.size()]);
    XFillRectangle(display_, root, gc, kX, kY, kSize, kSize);
    XFreeGC(display_, gc);
    XSync(display_, False);
    return std::chrono::steady_clock::now();
}

int ScreenPainter::classify(int r, int g, int b) {
    int best = -1;
    int bestDistance = 3 * 70;
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const auto c = kColours[i];
        const int distance = std::abs(r - static_cast<int>((c >> 16) & 0xFF)) +
                             std::abs(g - static_cast<int>((c >> 8) & 0xFF)) +
                             std::abs(b - static_cast<int>(c & 0xFF));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace corvane::bench
