#include "rtc/video_renderer.h"

#include <gst/video/video.h>

#include <mutex>
#include <optional>

#include "rtc/changed_area.h"
#include "rtc/frame_fit.h"
#include "rtc/sample_tap.h"
#include "rtc/thread_relay.h"

namespace corvane::rtc {

// Between the source's streaming thread and the Qt thread: the newest frame not yet shown, and the
// box the view fits frames into.
struct VideoRenderer::Mailbox {
    struct Frame {
        QImage frame;
        QImage fitted;
    };

    std::shared_ptr<ThreadRelay> relay;
    FrameFitter fitter;  // the streaming thread's, with:
    FrameMark lastFitted;
    std::mutex mutex;
    std::optional<Frame> latest;
    QSize fitBox;
    bool posted = false;
};

namespace {

// A QImage over the frame's memory; the mapping (and with it the buffer) lives as long as the image.
QImage imageOf(GstSample* sample) {
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps)) {
        return QImage();
    }
    const GstVideoFormat format = GST_VIDEO_INFO_FORMAT(&info);
    if (format != GST_VIDEO_FORMAT_BGRx && format != GST_VIDEO_FORMAT_BGRA) {
        return QImage();
    }
    auto* frame = new GstVideoFrame;
    if (!gst_video_frame_map(frame, &info, buffer, GST_MAP_READ)) {
        delete frame;
        return QImage();
    }
    return QImage(
        static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(frame, 0)), GST_VIDEO_FRAME_WIDTH(frame),
        GST_VIDEO_FRAME_HEIGHT(frame), GST_VIDEO_FRAME_PLANE_STRIDE(frame, 0), QImage::Format_RGB32,
        [](void* mapped) {
            auto* frame = static_cast<GstVideoFrame*>(mapped);
            gst_video_frame_unmap(frame);
            delete frame;
        },
        frame);
}

}  // namespace

VideoRenderer::VideoRenderer(QObject* parent) : QObject(parent), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->relay = ThreadRelay::create(this);
}

VideoRenderer::~VideoRenderer() {
    setSource(nullptr);
}

void VideoRenderer::setSource(std::shared_ptr<SampleTap> source) {
    if (source == source_) {
        return;
    }
    const bool wasAttached = source_ != nullptr;
    if (source_) {
        source_->unsubscribe(token_);
    }
    source_ = std::move(source);
    if (source_) {
        token_ = source_->subscribe([mailbox = mailbox_, this](GstSample* sample) {
            QImage frame = imageOf(sample);
            if (frame.isNull()) {
                return;
            }
            QSize box;
            {
                std::lock_guard lock(mailbox->mutex);
                box = mailbox->fitBox;
            }
            // The one scaling of this frame, off the UI thread.
            QImage fitted = mailbox->fitter.fit(frame, box, changedSince(sample, mailbox->lastFitted));
            std::optional<Mailbox::Frame> replaced;  // let go of after the lock
            std::lock_guard lock(mailbox->mutex);
            replaced = std::exchange(mailbox->latest, Mailbox::Frame{std::move(frame), std::move(fitted)});
            if (!mailbox->posted) {
                mailbox->posted = true;
                // Runs only while this renderer exists (the relay checks).
                mailbox->relay->post([this] { takeFrame(); });
            }
        });
    } else {
        frame_ = QImage();
        fitted_ = QImage();
        emit frameChanged();
    }
    if (wasAttached != (source_ != nullptr)) {
        emit attachedChanged(source_ != nullptr);
    }
}

void VideoRenderer::setFitBox(QSize box) {
    std::lock_guard lock(mailbox_->mutex);
    mailbox_->fitBox = box;
}

void VideoRenderer::takeFrame() {
    std::optional<Mailbox::Frame> latest;
    {
        std::lock_guard lock(mailbox_->mutex);
        latest = std::exchange(mailbox_->latest, std::nullopt);
        mailbox_->posted = false;
    }
    if (!latest || !source_) {
        return;
    }
    frame_ = std::move(latest->frame);
    fitted_ = std::move(latest->fitted);
    emit frameChanged();
}

}  // namespace corvane::rtc
