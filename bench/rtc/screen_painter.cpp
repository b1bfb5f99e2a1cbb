#include "screen_painter.h"

#include <X11/Xlib.h>

#include <X11/Xutil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace corvane::bench {

namespace {

constexpr int kPictureWidth = 640;
constexpr int kPictureHeight = 360;
constexpr int kPictureX = 1000;
constexpr int kPictureY = 500;

}  // namespace

ScreenPainter::ScreenPainter() : display_(XOpenDisplay(nullptr)) {
    // Soft colour waves with a little grain, like filmed material: neither flat nor noise.
    scene_.resize(static_cast<std::size_t>(2 * kPictureWidth * kPictureHeight));
    std::uint32_t grain = 12345;
    for (int y = 0; y < kPictureHeight; ++y) {
        for (int x = 0; x < 2 * kPictureWidth; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = static_cast<int>((grain >> 16) % 17) - 8;
            const auto channel = [&](double phase) {
                const double wave =
                    110 * std::sin(x * 0.021 + y * 0.013 + phase) + 40 * std::sin(x * 0.11 - y * 0.07);
                return static_cast<std::uint32_t>(std::clamp(128 + static_cast<int>(wave) + noise, 0, 255));
            };
            scene_[static_cast<std::size_t>(y * 2 * kPictureWidth + x)] =
                (channel(0) << 16) | (channel(2.1) << 8) | channel(4.2);
        }
    }
}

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

void ScreenPainter::play(std::size_t step) {
    const Window root = DefaultRootWindow(display_);
    XImage* image =
        XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)), 24, ZPixmap, 0,
                     reinterpret_cast<char*>(scene_.data()), 2 * kPictureWidth, kPictureHeight, 32, 0);
    GC gc = XCreateGC(display_, root, 0, nullptr);
    const int offset = static_cast<int>((step * 6) % kPictureWidth);
    XPutImage(display_, root, gc, image, offset, 0, kPictureX, kPictureY, kPictureWidth, kPictureHeight);
    XFreeGC(display_, gc);
    image->data = nullptr;  // the scene's, not the image's
    XDestroyImage(image);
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
