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

void ScreenPainter::stir(std::size_t step) {
    const Window root = DefaultRootWindow(display_);
    GC gc = XCreateGC(display_, root, 0, nullptr);
    const unsigned long grey = 0x40 + (step * 37) % 0x80;
    XSetForeground(display_, gc, (grey << 16) | (grey << 8) | grey);
    XFillRectangle(display_, root, gc, 1200, 600, 64, 64);
    XFreeGC(display_, gc);
    XSync(display_, False);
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
