#pragma once
// The test's X screen painted one colour, so a test can tell pictures captured after a moment from
// those captured before it, or with a picture, for screenshots of what a host shares. Include after
// every other header: Xlib's macros are taken back here.
#include <QImage>
#include <QRgb>
#include <cstdlib>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#undef Bool
#undef None
#undef Status
#undef Success
#undef True
#undef False
#undef Always
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Expose
#undef CursorShape
#undef FontChange

namespace corvane::testing {

// Paints the root window of $DISPLAY, or of the named display. Keeps its connection while it lives:
// an X server without clients starts afresh, with its own background.
class ScreenPainter {
public:
    explicit ScreenPainter(const char* display = nullptr) : display_(XOpenDisplay(display)) {}
    bool opened() const { return display_ != nullptr; }
    ~ScreenPainter() {
        if (display_ != nullptr) {
            XCloseDisplay(display_);
        }
    }
    ScreenPainter(const ScreenPainter&) = delete;
    ScreenPainter& operator=(const ScreenPainter&) = delete;

    // False when the display could not be opened.
    bool paint(QRgb colour) {
        if (display_ == nullptr) {
            return false;
        }
        const Window root = DefaultRootWindow(display_);
        XSetWindowBackground(display_, root, colour & 0xffffffu);
        XClearWindow(display_, root);
        XSync(display_, 0);
        return true;
    }

    // Paints the root window with the picture from its top left corner; false when the display
    // could not be opened or is not 24-bit true colour.
    bool paint(const QImage& picture) {
        if (display_ == nullptr || DefaultDepth(display_, DefaultScreen(display_)) != 24) {
            return false;
        }
        QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
        const Window root = DefaultRootWindow(display_);
        const Pixmap pixmap = XCreatePixmap(display_, root, pixels.width(), pixels.height(), 24);
        XImage* image = XCreateImage(display_, DefaultVisual(display_, DefaultScreen(display_)), 24, ZPixmap,
                                     0, reinterpret_cast<char*>(pixels.bits()), pixels.width(),
                                     pixels.height(), 32, static_cast<int>(pixels.bytesPerLine()));
        const GC gc = XCreateGC(display_, pixmap, 0, nullptr);
        XPutImage(display_, pixmap, gc, image, 0, 0, 0, 0, pixels.width(), pixels.height());
        XFreeGC(display_, gc);
        image->data = nullptr;  // the pixels belong to the QImage
        XDestroyImage(image);
        XSetWindowBackgroundPixmap(display_, root, pixmap);
        XClearWindow(display_, root);
        XFreePixmap(display_, pixmap);
        XSync(display_, 0);
        return true;
    }

private:
    Display* display_;
};

// The picture shows about this colour a quarter in from its top left corner, away from the
// pointer that starts in the middle (the video on its way is lossy).
inline bool showsColour(const QImage& picture, QRgb colour) {
    if (picture.isNull()) {
        return false;
    }
    const QRgb seen = picture.pixel(picture.width() / 4, picture.height() / 4);
    return std::abs(qRed(seen) - qRed(colour)) < 48 && std::abs(qGreen(seen) - qGreen(colour)) < 48 &&
           std::abs(qBlue(seen) - qBlue(colour)) < 48;
}

}  // namespace corvane::testing
