#include "rtc/warm_video_encoder.h"

#include <gst/app/gstappsrc.h>

#include <algorithm>

#include "rtc/gst_elements.h"
#include "rtc/gst_runtime.h"
#include "rtc/pipeline_stopper.h"
#include "rtc/rtc_error.h"
#include "rtc/sender_parameters.h"
#include "rtc/video_codec_elements.h"
#include "rtc/video_conversion.h"

namespace corvane::rtc {

WarmVideoEncoder::WarmVideoEncoder(QSize screen, int framesPerSecond) : screen_(screen) {
    ensureGstreamer();
    auto elements = makeElements({"appsrc"});
    const auto conversion = makeVideoConversion();
    elements.insert(elements.end(), conversion.begin(), conversion.end());
    const VideoEncoding encoding = makeVideoEncoding(codec());
    gst_object_unref(gst_object_ref_sink(encoding.payloader));
    elements.push_back(encoding.encoder);
    GstElement* sink = makeElements({"fakesink"}).front();
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    elements.push_back(sink);

    // As a sender with the session's first parameters would have it.
    const EncoderSettings settings = encoderSettings(SenderParameters(), screen);
    setConvertedSize(conversion[1], settings.size);
    setEncoderBitrate(encoding.encoder, codec(), settings.targetBitrateBps);
    targetBitrateBps_ = settings.targetBitrateBps;
    // As the sender converts the screen's frames, so the encoder's caps do not change on the first.
    const GstVideoInfo frames = screenFrameInI420(screen, settings.size, framesPerSecond);
    GstCaps* caps = gst_video_info_to_caps(&frames);
    g_object_set(elements.front(), "caps", caps, "format", GST_FORMAT_TIME, nullptr);
    gst_caps_unref(caps);

    pipeline_ =
        GstRef<GstElement>::adopt(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("warm-video-encoder"))));
    for (GstElement* element : conversion) {
        taken_.push_back(GstRef<GstElement>::share(element));
    }
    taken_.push_back(GstRef<GstElement>::share(encoding.encoder));
    addLinked(GST_BIN(pipeline_.get()), elements);
    if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stopPipelineInBackground(std::move(pipeline_));
        throw RtcError(QStringLiteral("the video encoder could not be set up"));
    }
    // Black in I420 (the least luma, no colour), at the start of the stream, so every later frame
    // of the sender comes after it.
    const gsize bytes = GST_VIDEO_INFO_SIZE(&frames);
    auto* pixels = static_cast<guint8*>(g_malloc(bytes));
    const gsize lumaBytes = GST_VIDEO_INFO_PLANE_OFFSET(&frames, 1);
    std::fill(pixels, pixels + lumaBytes, guint8(16));
    std::fill(pixels + lumaBytes, pixels + bytes, guint8(128));
    GstBuffer* black = gst_buffer_new_wrapped(pixels, bytes);
    GST_BUFFER_PTS(black) = 0;
    GST_BUFFER_DURATION(black) = GST_SECOND / GstClockTime(std::max(1, framesPerSecond));
    gst_app_src_push_buffer(GST_APP_SRC(elements.front()), black);
}

WarmVideoEncoder::~WarmVideoEncoder() {
    if (pipeline_) {
        stopPipelineInBackground(std::move(pipeline_));
    }
}

std::vector<GstElement*> WarmVideoEncoder::take() {
    // Out of the bin, each element keeps its state and what it set up; the bin unlinks them.
    std::vector<GstElement*> elements;
    for (GstRef<GstElement>& element : taken_) {
        elements.push_back(element.release());
        gst_bin_remove(GST_BIN(pipeline_.get()), elements.back());
    }
    taken_.clear();
    return elements;
}

}  // namespace corvane::rtc
