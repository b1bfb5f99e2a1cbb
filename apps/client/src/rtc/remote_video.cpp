#include "rtc/remote_video.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <QDateTime>
#include <atomic>
#include <mutex>

#include "rtc/changed_area.h"
#include "rtc/frame_counter.h"
#include "rtc/frame_difference.h"
#include "rtc/gst_elements.h"
#include "rtc/gst_runtime.h"
#include "rtc/kept_frames.h"
#include "rtc/remote_pad.h"
#include "rtc/rtc_error.h"
#include "rtc/sample_clock.h"
#include "rtc/sample_tap.h"
#include "rtc/video_codec_elements.h"

namespace corvane::rtc {

// Written on the decoder's streaming thread.
struct RemoteVideo::Output {
    std::shared_ptr<SampleTap> frames = std::make_shared<SampleTap>(SampleTap::Late::GetsNewest);
    std::mutex mutex;
    FrameCounter decoded;
    int width = 0;
    int height = 0;
    // The streaming thread's alone: what changed in each picture, and the view's BGRx converted
    // only there (the view fits only that again, too).
    FrameDifference difference;
    KeptFrames shown{GST_VIDEO_FORMAT_BGRx};
    GstCaps* shownCaps = nullptr;
    FrameMark mark{newFrameSource(), 0};

    ~Output() { gst_clear_caps(&shownCaps); }

    // Hands sample (a decoded I420 picture) on as the view's BGRx, with what changed since the
    // picture before in its info. A picture of a new size, the first one too, changed everywhere:
    // it goes on first and is kept for the comparison with the next one only after, so the first
    // picture does not wait for a copy of itself.
    void publish(GstSample* sample, GstClockTime baseTime) {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstCaps* caps = gst_sample_get_caps(sample);
        if (buffer == nullptr || caps == nullptr || !gst_video_info_from_caps(&info, caps)) {
            return;
        }
        GstVideoFrame frame;
        if (!gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
            return;
        }
        {
            std::lock_guard lock(mutex);
            decoded.frame(QDateTime::currentMSecsSinceEpoch());
            width = GST_VIDEO_INFO_WIDTH(&info);
            height = GST_VIDEO_INFO_HEIGHT(&info);
        }
        const bool everywhere = !difference.knows(info);
        const std::optional<QRegion> changed = everywhere ? std::nullopt : difference.changed(frame);
        if (GstBuffer* converted = shown.convert(buffer, info, changed)) {
            if (GstCaps* now = gst_video_info_to_caps(&shown.info());
                shownCaps == nullptr || !gst_caps_is_equal(now, shownCaps)) {
                gst_caps_take(&shownCaps, now);
            } else {
                gst_caps_unref(now);
            }
            ++mark.frame;
            GstSample* marked = gst_sample_new(converted, shownCaps, gst_sample_get_segment(sample),
                                               changedAreaInfo(mark, changed));
            gst_buffer_unref(converted);
            publishWithClockTime(*frames, marked, baseTime);
            gst_sample_unref(marked);
        }
        if (everywhere) {
            difference.changed(frame);
        }
        gst_video_frame_unmap(&frame);
    }
};

namespace {

// Tells the decoder that what it hands on may describe its own layout of the picture (GstVideoMeta),
// which every reader here heeds (gst_video_frame_map): a VP8 decoder then hands on its own pictures
// instead of copying each into one laid out as the caps say.
void acceptVideoMeta(GstElement* sink) {
    GstPad* pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_QUERY_DOWNSTREAM,
        [](GstPad*, GstPadProbeInfo* info, gpointer) {
            GstQuery* query = GST_PAD_PROBE_INFO_QUERY(info);
            if (GST_QUERY_TYPE(query) == GST_QUERY_ALLOCATION &&
                !gst_query_find_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr)) {
                gst_query_add_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
            }
            return GST_PAD_PROBE_OK;
        },
        nullptr, nullptr);
    gst_object_unref(pad);
}

}  // namespace

RemoteVideo::RemoteVideo(GstElement* pipeline, GstPad* pad) : output_(std::make_shared<Output>()) {
    const RemotePadInfo info = remotePadInfo(pad);
    ssrc_ = info.ssrc;
    const auto codec = codecNamed(info.encodingName);
    if (!codec) {
        throw RtcError(
            QStringLiteral("received video in %1, which this system does not decode")
                .arg(info.encodingName.isEmpty() ? QStringLiteral("no known codec") : info.encodingName));
    }
    const auto decoding = makeVideoDecoding(*codec);
    auto elements = makeElements({"queue"});
    elements.insert(elements.end(), decoding.begin(), decoding.end());
    // Decoders give I420, which passes; anything else is made I420 here. The view's BGRx is made on
    // the way out, only where the picture changed.
    GstElement* convert = makeElements({"videoconvert"}).front();
    g_object_set(convert, "n-threads", codecThreads(), nullptr);
    elements.push_back(convert);
    elements.push_back(capsFilter("video/x-raw,format=I420"));
    GstElement* sink = makeElements({"appsink"}).front();
    elements.push_back(sink);
    g_object_set(sink, "sync", FALSE, "max-buffers", 1u, "drop", TRUE, nullptr);
    acceptVideoMeta(sink);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = [](GstAppSink* appsink, gpointer data) -> GstFlowReturn {
        GstSample* decoded = gst_app_sink_pull_sample(appsink);
        if (decoded == nullptr) {
            return GST_FLOW_OK;
        }
        Output& output = **static_cast<std::shared_ptr<Output>*>(data);
        output.publish(decoded, gst_element_get_base_time(GST_ELEMENT(appsink)));
        gst_sample_unref(decoded);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new std::shared_ptr<Output>(output_),
                               [](gpointer data) { delete static_cast<std::shared_ptr<Output>*>(data); });
    addLinked(GST_BIN(pipeline), elements);
    linkRemotePad(pad, elements.front());
}

RemoteVideo::~RemoteVideo() = default;

std::shared_ptr<SampleTap> RemoteVideo::frames() const {
    return output_->frames;
}

StreamFigures RemoteVideo::figures() const {
    StreamFigures figures;
    figures.ssrc = ssrc_;
    figures.kind = MediaKind::Video;
    std::lock_guard lock(output_->mutex);
    figures.framesPerSecond = output_->decoded.framesPerSecond(QDateTime::currentMSecsSinceEpoch());
    figures.frames = output_->decoded.frames();
    figures.freezeCount = output_->decoded.freezes();
    if (output_->width > 0) {
        figures.frameWidth = output_->width;
        figures.frameHeight = output_->height;
    }
    return figures;
}

}  // namespace corvane::rtc
