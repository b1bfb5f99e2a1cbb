#include "rtc/screen_capture.h"

#include <QUuid>

#include "rtc/capture_turn.h"
#include "rtc/gst_runtime.h"
#include "rtc/pipeline_stopper.h"
#include "rtc/rtc_error.h"
#include "rtc/thread_relay.h"
#include "rtc/x11_error_guard.h"

// Xlib's macros clash with Qt's names: after every Qt header.
#include <X11/Xlib.h>

namespace corvane::rtc {

namespace {

// An earlier capture normally closes its display within milliseconds of being let go.
constexpr std::chrono::seconds kEarlierCaptureWait{3};

std::shared_ptr<ScreenReaderOutput> newOutput() {
    auto output = std::make_shared<ScreenReaderOutput>();
    output->frames = std::make_shared<SampleTap>();
    output->demand = std::make_shared<CaptureDemand>();
    return output;
}

}  // namespace

ScreenCapture::ScreenCapture(const CaptureTarget& target, const ScreenCaptureOptions& options,
                             QObject* parent)
    : QObject(parent),
      target_(target),
      options_(options),
      trackId_(QUuid::createUuid().toString(QUuid::WithoutBraces)),
      output_(newOutput()) {
    ensureGstreamer();
}

ScreenCapture::~ScreenCapture() {
    letGo();
    if (windowDisplay_ != nullptr) {
        XCloseDisplay(windowDisplay_);
    }
}

void ScreenCapture::start() {
    if (reader_) {
        return;
    }
    guardAgainstX11Errors();
    switch (CaptureTurn::process().take(kEarlierCaptureWait)) {
        case CaptureTurn::Taken::Yes:
            break;
        case CaptureTurn::Taken::AnotherRuns:
            throw RtcError(QStringLiteral("another screen capture is running"));
        case CaptureTurn::Taken::AnotherStillStopping:
            throw RtcError(QStringLiteral("the previous screen capture is still stopping"));
    }
    const QByteArray display = options_.xDisplay.isEmpty() ? qgetenv("DISPLAY") : options_.xDisplay.toUtf8();
    auto relay = ThreadRelay::create(this);
    try {
        reader_ = std::make_unique<XScreenReader>(
            ScreenReaderSetup{display, target_, options_.framesPerSecond, options_.showPointer,
                              options_.refreshMs},
            output_, [relay, this](const QString& why) { relay->post([this, why] { end(why); }); });
    } catch (...) {
        CaptureTurn::process().release();
        throw;
    }
    reader_->start();
    if (target_.kind == CaptureTarget::Kind::Window) {
        windowDisplay_ = XOpenDisplay(display.constData());
        connect(&windowCheck_, &QTimer::timeout, this, &ScreenCapture::checkWindow);
        windowCheck_.start(kWindowCheckMs);
    }
}

void ScreenCapture::checkWindow() {
    XWindowAttributes attributes;
    if (windowDisplay_ == nullptr ||
        !XGetWindowAttributes(windowDisplay_, static_cast<Window>(target_.window), &attributes)) {
        end(QStringLiteral("the shared window closed"));
    }
}

void ScreenCapture::end(const QString& why) {
    if (!reader_) {
        return;
    }
    windowCheck_.stop();
    letGo();
    emit ended(why);
}

void ScreenCapture::letGo() {
    if (!reader_) {
        return;
    }
    CaptureTurn::process().stopping();
    // Joining the reader waits for its last read, which a stuck X server could hold up.
    stopInBackground([reader = std::shared_ptr<XScreenReader>(std::move(reader_))]() mutable {
        reader.reset();
        CaptureTurn::process().release();
    });
}

QSize ScreenCapture::frameSize() const {
    const int width = output_->width.load();
    return width > 0 ? QSize(width, output_->height.load()) : QSize();
}

}  // namespace corvane::rtc
