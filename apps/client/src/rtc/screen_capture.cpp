#include "rtc/screen_capture.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QUuid>

#include "rtc/capture_turn.h"
#include "rtc/gst_elements.h"
#include "rtc/gst_runtime.h"
#include "rtc/pipeline_stopper.h"
#include "rtc/rtc_error.h"
#include "rtc/sample_clock.h"
#include "rtc/x11_error_guard.h"

// Xlib's macros clash with Qt's names: after every Qt header.
#include <X11/Xlib.h>

namespace corvane::rtc {

ScreenCapture::ScreenCapture(const CaptureTarget& target, const ScreenCaptureOptions& options,
                             QObject* parent)
    : QObject(parent),
      target_(target),
      options_(options),
      trackId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    ensureGstreamer();
}

namespace {

// An earlier capture normally closes its display within milliseconds of being let go.
constexpr std::chrono::seconds kEarlierCaptureWait{3};

// Hands a pipeline holding the capture turn to a stopping thread; the turn goes back once the
// pipeline is stopped and released, and with it the X display of its ximagesrc.
void stopHoldingTurn(GstRef<GstElement> pipeline) {
    CaptureTurn::process().stopping();
    stopPipelineInBackground(std::move(pipeline), [] { CaptureTurn::process().release(); });
}

}  // namespace

ScreenCapture::~ScreenCapture() {
    letGo();
    if (windowDisplay_ != nullptr) {
        XCloseDisplay(windowDisplay_);
    }
}

void ScreenCapture::start() {
    if (pipeline_) {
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
    // Gives the turn back if the pipeline is dropped here on a failure; declared before the
    // pipeline, so that is gone (and its display closed) first.
    struct Turn {
        bool held = true;
        ~Turn() {
            if (held) {
                CaptureTurn::process().release();
            }
        }
    } turn;
    GstRef<GstElement> pipeline = GstRef<GstElement>::adopt(gst_pipeline_new("screen-capture"));
    const auto elements = makeElements({"ximagesrc", "capsfilter", "appsink"});
    GstElement* source = elements[0];
    GstElement* rate = elements[1];
    GstElement* sink = elements[2];
    const QByteArray display = options_.xDisplay.isEmpty() ? qgetenv("DISPLAY") : options_.xDisplay.toUtf8();
    g_object_set(source, "display-name", display.constData(), "use-damage", FALSE, "show-pointer",
                 options_.showPointer ? TRUE : FALSE, nullptr);
    if (target_.kind == CaptureTarget::Kind::Window) {
        g_object_set(source, "xid", static_cast<guint64>(target_.window), nullptr);
    } else if (target_.region.isValid()) {
        g_object_set(source, "startx", static_cast<guint>(target_.region.left()), "starty",
                     static_cast<guint>(target_.region.top()), "endx",
                     static_cast<guint>(target_.region.right()), "endy",
                     static_cast<guint>(target_.region.bottom()), nullptr);
    }
    GstCaps* caps = gst_caps_new_simple("video/x-raw", "framerate", GST_TYPE_FRACTION,
                                        options_.framesPerSecond, 1, nullptr);
    g_object_set(rate, "caps", caps, nullptr);
    gst_caps_unref(caps);
    g_object_set(sink, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer data) -> GstFlowReturn {
        if (GstSample* sample = gst_app_sink_pull_sample(appsink)) {
            Output& output = **static_cast<std::shared_ptr<Output>*>(data);
            GstVideoInfo info;
            if (GstCaps* caps = gst_sample_get_caps(sample);
                caps != nullptr && gst_video_info_from_caps(&info, caps)) {
                output.width.store(GST_VIDEO_INFO_WIDTH(&info));
                output.height.store(GST_VIDEO_INFO_HEIGHT(&info));
            }
            publishWithClockTime(*output.frames, sample, gst_element_get_base_time(GST_ELEMENT(appsink)));
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    };
    // The pipeline may outlive this object while it stops in the background.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<Output>(output_),
                               [](gpointer data) { delete static_cast<std::shared_ptr<Output>*>(data); });
    addLinked(GST_BIN(pipeline.get()), elements);
    busWatch_ =
        std::make_unique<PipelineBusWatch>(pipeline.get(), this, [this](const QString& why) { end(why); });
    turn.held = false;  // from here on the pipeline's stop gives it back
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        busWatch_.reset();
        stopHoldingTurn(std::move(pipeline));
        throw RtcError(QStringLiteral("the screen capture could not start"));
    }
    pipeline_ = std::move(pipeline);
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
    if (!pipeline_) {
        return;
    }
    windowCheck_.stop();
    letGo();
    emit ended(why);
}

void ScreenCapture::letGo() {
    busWatch_.reset();
    if (pipeline_) {
        stopHoldingTurn(std::move(pipeline_));
    }
}

QSize ScreenCapture::frameSize() const {
    const int width = output_->width.load();
    return width > 0 ? QSize(width, output_->height.load()) : QSize();
}

}  // namespace corvane::rtc
