#include "rtc/capture_sources.h"

#include <memory>

#include "rtc/capture_turn.h"
#include "rtc/x11_error_guard.h"

// Xlib's macros clash with Qt's names: after every Qt header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace corvane::rtc {

namespace {

using DisplayPtr = std::unique_ptr<Display, decltype(&XCloseDisplay)>;

// A picture of a drawable's rectangle, scaled into size.
QImage thumbnailOf(Display* display, Drawable drawable, const QRect& area, const QSize& size) {
    if (area.isEmpty() || size.isEmpty()) {
        return QImage();
    }
    XImage* image = XGetImage(display, drawable, area.x(), area.y(), static_cast<unsigned>(area.width()),
                              static_cast<unsigned>(area.height()), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return QImage();
    }
    QImage picture;
    if (image->bits_per_pixel == 32) {
        const QImage borrowed(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
                              image->bytes_per_line, QImage::Format_RGB32);
        picture = borrowed.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    XDestroyImage(image);
    return picture;
}

std::vector<CaptureSource> displaysOf(Display* display, const QSize& size) {
    std::vector<CaptureSource> sources;
    const Window root = DefaultRootWindow(display);
    int eventBase = 0;
    int errorBase = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase)) {
        if (XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root)) {
            for (int i = 0; i < resources->noutput; ++i) {
                XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
                if (output == nullptr) {
                    continue;
                }
                if (output->connection == RR_Connected && output->crtc != None) {
                    if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, output->crtc)) {
                        const QString name = QString::fromUtf8(output->name, output->nameLen);
                        const QRect area(crtc->x, crtc->y, static_cast<int>(crtc->width),
                                         static_cast<int>(crtc->height));
                        if (!area.isEmpty()) {
                            sources.push_back(CaptureSource{"screen:" + name, name,
                                                            CaptureTarget::display(name, area),
                                                            thumbnailOf(display, root, area, size)});
                        }
                        XRRFreeCrtcInfo(crtc);
                    }
                }
                XRRFreeOutputInfo(output);
            }
            XRRFreeScreenResources(resources);
        }
    }
    if (sources.empty()) {
        // A server without outputs is one display.
        const QRect area(0, 0, DisplayWidth(display, DefaultScreen(display)),
                         DisplayHeight(display, DefaultScreen(display)));
        sources.push_back(CaptureSource{"screen:screen", "screen", CaptureTarget::display("screen", area),
                                        thumbnailOf(display, root, area, size)});
    }
    return sources;
}

QString titleOf(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && count > 0) {
        const QString title =
            QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(count));
        XFree(data);
        return title;
    }
    if (data != nullptr) {
        XFree(data);
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        const QString title = QString::fromLocal8Bit(name);
        XFree(name);
        return title;
    }
    return QString();
}

// The windows the window manager lists (_NET_CLIENT_LIST), mapped ones only.
std::vector<CaptureSource> windowsOf(Display* display, const QSize& size) {
    std::vector<CaptureSource> sources;
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", True);
    if (clientList == None) {
        return sources;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 4096, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return sources;
    }
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, windows[i], &attributes) || attributes.map_state != IsViewable) {
            continue;
        }
        const QRect area(0, 0, attributes.width, attributes.height);
        sources.push_back(CaptureSource{QStringLiteral("window:%1").arg(windows[i], 0, 16),
                                        titleOf(display, windows[i]), CaptureTarget::windowWithId(windows[i]),
                                        thumbnailOf(display, windows[i], area, size)});
    }
    XFree(data);
    return sources;
}

}  // namespace

std::vector<CaptureSource> captureSources(const QSize& thumbnailSize, const QString& xDisplay) {
    // An ending capture overlapping this display's opening has corrupted the heap inside Xlib.
    CaptureTurn::process().waitWhileStopping(std::chrono::seconds(3));
    guardAgainstX11Errors();
    const QByteArray name = xDisplay.toUtf8();
    DisplayPtr display(XOpenDisplay(xDisplay.isEmpty() ? nullptr : name.constData()), &XCloseDisplay);
    if (!display) {
        return {};
    }
    std::vector<CaptureSource> sources = displaysOf(display.get(), thumbnailSize);
    for (CaptureSource& window : windowsOf(display.get(), thumbnailSize)) {
        sources.push_back(std::move(window));
    }
    return sources;
}

}  // namespace corvane::rtc
