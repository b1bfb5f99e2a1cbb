#include "rtc/x_screen_reader.h"

#include <gst/gst.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "rtc/capture_demand.h"
#include "rtc/capture_pacing.h"
#include "rtc/changed_area.h"
#include "rtc/cursor_overlay.h"
#include "rtc/rtc_error.h"
#include "rtc/sample_tap.h"
#include "rtc/shm_frames.h"

// Xlib's macros clash with Qt's names: after every Qt header.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

namespace corvane::rtc {

namespace {

// How far from the captured area a pointer still shows in it (a large cursor's hot spot).
constexpr int kCursorReach = 64;

}  // namespace

// Everything that belongs to the reader's display.
struct XScreenReader::X {
    Display* display = nullptr;
    std::atomic<bool> broken = false;  // the connection to the X server broke
    Window root = 0;
    Window drawable = 0;
    bool window = false;
    QRect area;  // read from drawable
    int damageEvent = 0;
    int fixesEvent = 0;
    Damage damage = 0;
    XserverRegion parts = 0;
    bool damageHeld = false;  // reported damage left in place until the next read
    std::shared_ptr<ShmFrames> frames;
    // Times of changes and reads, and the frames' timestamps: the system clock every pipeline shares.
    GstClock* clock = gst_system_clock_obtain();
    GstCaps* caps = nullptr;
    QPoint pointer{-1, -1};
    // What changed (frame pixels) since the last frame handed on; everything when changedAll.
    FrameMark mark{newFrameSource(), 0};
    QRegion changes;
    bool changedAll = true;
    QRect cursorDrawn;  // where the last frame shows the cursor

    ~X() {
        gst_clear_caps(&caps);
        gst_object_unref(clock);
        if (display == nullptr) {
            return;
        }
        if (broken.load()) {
            // Xlib must not touch a broken connection again; the server side is gone anyway.
            ::close(ConnectionNumber(display));
            return;
        }
        if (frames) {
            frames->close();
        }
        // The damage and region go with the display (a window's damage went with the window).
        XCloseDisplay(display);
    }

    // Takes the damage reported so far and says whether it touches the captured area; what it
    // touches is kept for the next frame.
    bool damageTouchesArea() {
        if (window) {
            XDamageSubtract(display, damage, None, None);
            changedAll = true;
            return true;
        }
        XDamageSubtract(display, damage, None, parts);
        int count = 0;
        XRectangle* rectangles = XFixesFetchRegion(display, parts, &count);
        bool touches = false;
        for (int i = 0; i < count; ++i) {
            const XRectangle& r = rectangles[i];
            const QRect inArea = area.intersected(QRect(r.x, r.y, r.width, r.height));
            if (!inArea.isEmpty()) {
                changes += inArea.translated(-area.topLeft());
                touches = true;
            }
        }
        if (rectangles != nullptr) {
            XFree(rectangles);
        }
        return touches;
    }

    // The mark and changed area of the frame about to be handed on; starts the next one's.
    GstStructure* frameInfo() {
        ++mark.frame;
        GstStructure* info =
            changedAreaInfo(mark, changedAll ? std::nullopt : std::optional<QRegion>(changes));
        changes = QRegion();
        changedAll = false;
        return info;
    }

    // Whether the pointer moved where it shows (or showed) in the captured area.
    bool pointerMoved() {
        Window rootReturn = 0;
        Window child = 0;
        int rootX = 0;
        int rootY = 0;
        int windowX = 0;
        int windowY = 0;
        unsigned int mask = 0;
        if (!XQueryPointer(display, root, &rootReturn, &child, &rootX, &rootY, &windowX, &windowY, &mask)) {
            return false;
        }
        const QPoint now(rootX, rootY);
        if (now == pointer) {
            return false;
        }
        const QRect reach = area.adjusted(-kCursorReach, -kCursorReach, kCursorReach, kCursorReach);
        const bool shows = window || reach.contains(now) || reach.contains(pointer);
        pointer = now;
        return shows;
    }

    // Lays the cursor over a frame just read.
    void drawPointer(XImage* image) {
        // The cursor's old place shows the screen again.
        changes += cursorDrawn;
        cursorDrawn = QRect();
        XFixesCursorImage* cursor = XFixesGetCursorImage(display);
        if (cursor == nullptr) {
            return;
        }
        QPoint origin = area.topLeft();
        if (window) {
            int x = 0;
            int y = 0;
            Window child = 0;
            XTranslateCoordinates(display, drawable, root, 0, 0, &x, &y, &child);
            origin = QPoint(x, y);
        }
        CursorPicture picture;
        picture.left = cursor->x - cursor->xhot - origin.x();
        picture.top = cursor->y - cursor->yhot - origin.y();
        picture.width = cursor->width;
        picture.height = cursor->height;
        picture.argb.assign(cursor->pixels,
                            cursor->pixels + static_cast<std::size_t>(cursor->width) * cursor->height);
        pointer = QPoint(cursor->x, cursor->y);
        XFree(cursor);
        cursorDrawn = QRect(picture.left, picture.top, picture.width, picture.height)
                          .intersected(QRect(0, 0, image->width, image->height));
        changes += cursorDrawn;
        drawCursor(reinterpret_cast<std::uint8_t*>(image->data), image->width, image->height,
                   image->bytes_per_line, picture);
    }
};

GstCaps* screenFrameCaps(QSize size, int framesPerSecond) {
    return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                               size.width(), "height", G_TYPE_INT, size.height(), "framerate",
                               GST_TYPE_FRACTION, framesPerSecond, 1, "pixel-aspect-ratio", GST_TYPE_FRACTION,
                               1, 1, nullptr);
}

XScreenReader::XScreenReader(ScreenReaderSetup setup, std::shared_ptr<ScreenReaderOutput> output,
                             std::function<void(const QString&)> ended)
    : setup_(std::move(setup)),
      output_(std::move(output)),
      ended_(std::move(ended)),
      x_(std::make_unique<X>()) {
    X& x = *x_;
    x.display = XOpenDisplay(setup_.displayName.constData());
    if (x.display == nullptr) {
        throw RtcError(QStringLiteral("the X display could not be opened"));
    }
    // Without this, Xlib ends the whole process when the server goes away.
    XSetIOErrorExitHandler(
        x.display, [](Display*, void* broken) { static_cast<std::atomic<bool>*>(broken)->store(true); },
        &x.broken);
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    int errorBase = 0;
    if (!XShmQueryVersion(x.display, &major, &minor, &pixmaps) ||
        !XDamageQueryExtension(x.display, &x.damageEvent, &errorBase) ||
        !XDamageQueryVersion(x.display, &major, &minor) ||
        !XFixesQueryExtension(x.display, &x.fixesEvent, &errorBase) ||
        !XFixesQueryVersion(x.display, &major, &minor)) {
        throw RtcError(QStringLiteral("the X server lacks the extensions the screen capture needs"));
    }
    x.root = DefaultRootWindow(x.display);
    x.window = setup_.target.kind == CaptureTarget::Kind::Window;
    if (x.window) {
        x.drawable = static_cast<Window>(setup_.target.window);
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x.display, x.drawable, &attributes)) {
            throw RtcError(QStringLiteral("the shared window is gone"));
        }
        x.area = QRect(0, 0, attributes.width, attributes.height);
        XSelectInput(x.display, x.drawable, StructureNotifyMask);
    } else {
        x.drawable = x.root;
        const int screen = DefaultScreen(x.display);
        const QRect whole(0, 0, DisplayWidth(x.display, screen), DisplayHeight(x.display, screen));
        x.area = setup_.target.region.isValid() ? setup_.target.region : whole;
    }
    x.frames = ShmFrames::create(x.display);
    ShmFrames::Frame* probe = x.frames->take(1, 1);
    const bool bgrx = probe != nullptr && ShmFrames::image(probe)->bits_per_pixel == 32;
    if (probe != nullptr) {
        x.frames->giveBack(probe);
    }
    if (!bgrx) {
        throw RtcError(QStringLiteral("the X screen cannot be read as 32-bit pixels"));
    }
    x.damage = XDamageCreate(x.display, x.drawable, XDamageReportNonEmpty);
    x.parts = XFixesCreateRegion(x.display, nullptr, 0);
    if (setup_.showPointer) {
        XFixesSelectCursorInput(x.display, x.root, XFixesDisplayCursorNotifyMask);
    }
    XSync(x.display, False);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        throw RtcError(QStringLiteral("the screen capture could not start"));
    }
}

XScreenReader::~XScreenReader() {
    if (thread_.joinable()) {
        stop_.store(true);
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    x_.reset();
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

void XScreenReader::start() {
    output_->demand->setWake([fd = wakeFd_] {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
    });
    thread_ = std::thread([this] { run(); });
}

void XScreenReader::run() {
    X& x = *x_;
    CapturePacing pacing;
    pacing.refreshNs = std::int64_t(setup_.refreshMs) * 1'000'000;
    std::int64_t nextPointerCheck = 0;
    const auto clockNs = [&x] { return static_cast<std::int64_t>(gst_clock_get_time(x.clock)); };
    const auto changed = [&] {
        if (!pacing.changedAt) {
            pacing.changedAt = clockNs();
        }
    };
    const auto read = [&](std::int64_t dueAt, bool refresh) {
        if (x.damageHeld) {
            // Before the read, so that a change after it is reported again.
            x.damageTouchesArea();
            x.damageHeld = false;
        }
        if (refresh) {
            // Nothing reported a change: the whole picture again, whatever a report may have missed.
            x.changedAll = true;
        }
        const int width = x.area.width();
        const int height = x.area.height();
        ShmFrames::Frame* frame = x.frames->take(width, height);
        const std::int64_t takenAt = clockNs();
        pacing.lastReadAt = countedReadTime(dueAt, takenAt, pacing.intervalNs);
        if (frame == nullptr) {
            return;
        }
        XImage* image = ShmFrames::image(frame);
        if (!XShmGetImage(x.display, x.drawable, image, x.area.x(), x.area.y(), AllPlanes)) {
            x.frames->giveBack(frame);
            return;
        }
        if (setup_.showPointer) {
            x.drawPointer(image);
        }
        if (x.caps == nullptr || output_->width.load() != width || output_->height.load() != height) {
            gst_clear_caps(&x.caps);
            x.caps = screenFrameCaps(QSize(width, height), setup_.framesPerSecond);
            output_->width.store(width);
            output_->height.store(height);
            x.changedAll = true;
        }
        GstBuffer* buffer = x.frames->wrap(frame);
        GST_BUFFER_PTS(buffer) = static_cast<GstClockTime>(takenAt);
        GST_BUFFER_DURATION(buffer) = static_cast<GstClockTime>(pacing.intervalNs);
        GstSample* sample = gst_sample_new(buffer, x.caps, nullptr, x.frameInfo());
        gst_buffer_unref(buffer);
        output_->frames->publish(sample);
        gst_sample_unref(sample);
    };

    while (!stop_.load() && !x.broken.load()) {
        while (XPending(x.display) > 0) {
            XEvent event;
            XNextEvent(x.display, &event);
            if (event.type == x.damageEvent + XDamageNotify) {
                // The server reports damage again only once it is taken away. While a read is due
                // anyway it stays until that read, so a screen that changes all the time wakes the
                // reader once a frame rather than at every drawing.
                if (pacing.changedAt) {
                    x.damageHeld = true;
                } else if (x.damageTouchesArea()) {
                    changed();
                }
            } else if (event.type == ConfigureNotify && x.window) {
                const QSize size(event.xconfigure.width, event.xconfigure.height);
                if (size != x.area.size()) {
                    x.area.setSize(size);
                    x.changedAll = true;
                    changed();
                }
            } else if (event.type == x.fixesEvent + XFixesCursorNotify) {
                changed();
            }
        }
        if (output_->demand->takeFrameRequest(CaptureDemand::Clock::now())) {
            // A receiver starts again from this frame: all of it.
            x.changedAll = true;
            changed();
        }
        const int limit = output_->demand->framesPerSecondLimit();
        pacing.intervalNs =
            captureInterval(limit > 0 ? std::min(limit, setup_.framesPerSecond) : setup_.framesPerSecond);
        const std::int64_t now = clockNs();
        if (setup_.showPointer && now >= nextPointerCheck) {
            if (x.pointerMoved()) {
                changed();
            }
            nextPointerCheck = now + pacing.intervalNs;
        }
        const std::int64_t readAt = nextCaptureRead(pacing);
        if (readAt <= now) {
            const bool refresh = !pacing.changedAt;
            pacing.changedAt.reset();
            read(readAt, refresh);
            continue;
        }
        if (XEventsQueued(x.display, QueuedAlready) > 0) {
            continue;
        }
        XFlush(x.display);
        std::int64_t waitNs = readAt - now;
        if (setup_.showPointer) {
            waitNs = std::min(waitNs, nextPointerCheck - now);
        }
        if (const auto requested = output_->demand->nextFrameRequest()) {
            const auto untilRequested = std::chrono::duration_cast<std::chrono::nanoseconds>(
                *requested - CaptureDemand::Clock::now());
            waitNs = std::clamp<std::int64_t>(untilRequested.count(), 0, waitNs);
        }
        pollfd fds[2] = {{ConnectionNumber(x.display), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const timespec timeout{static_cast<time_t>(waitNs / 1'000'000'000),
                               static_cast<long>(waitNs % 1'000'000'000)};
        if (ppoll(fds, 2, &timeout, nullptr) < 0) {
            continue;
        }
        if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) {
            x.broken.store(true);
        }
        if ((fds[1].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto drained = ::read(wakeFd_, &count, sizeof count);
        }
    }
    output_->demand->setWake({});
    if (x.broken.load() && !stop_.load()) {
        ended_(QStringLiteral("the X server went away"));
    }
}

}  // namespace corvane::rtc
