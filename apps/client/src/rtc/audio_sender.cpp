#include "rtc/audio_sender.h"

#include <gst/app/gstappsrc.h>

#include <mutex>

#include "rtc/gst_elements.h"
#include "rtc/rtc_error.h"
#include "rtc/sample_clock.h"
#include "rtc/sample_tap.h"
#include "rtc/sound_capture.h"
#include "rtc/webrtc_pads.h"

namespace corvane::rtc {

namespace {
constexpr const char* kAudioRtpCaps =
    "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000,encoding-params=(string)2";
}  // namespace

// Shared with the capture's streaming thread.
struct AudioSender::Input {
    GstRef<GstElement> pipeline;
    GstRef<GstElement> appsrc;
    std::mutex mutex;
    GstCaps* caps = nullptr;

    ~Input() { gst_clear_caps(&caps); }

    void push(GstSample* sample) {
        GstBuffer* buffer = bufferForPipeline(sample, pipeline.get());
        if (buffer == nullptr) {
            return;
        }
        if (GstCaps* sampleCaps = gst_sample_get_caps(sample)) {
            std::lock_guard lock(mutex);
            if (caps == nullptr || !gst_caps_is_equal(caps, sampleCaps)) {
                gst_caps_replace(&caps, sampleCaps);
                gst_app_src_set_caps(GST_APP_SRC(appsrc.get()), sampleCaps);
            }
        }
        gst_app_src_push_buffer(GST_APP_SRC(appsrc.get()), buffer);
    }
};

AudioSender::AudioSender(GstElement* pipeline)
    : input_(std::make_shared<Input>()), feed_([input = input_](GstSample* sample) { input->push(sample); }) {
    auto elements = makeElements({"appsrc", "audioconvert", "audioresample", "opusenc", "rtpopuspay"});
    elements.push_back(capsFilter(kAudioRtpCaps));
    g_object_set(elements[0], "is-live", TRUE, "format", GST_FORMAT_TIME, "max-buffers", guint64(20),
                 "leaky-type", 2 /* downstream */, "block", FALSE, nullptr);
    gst_util_set_object_arg(G_OBJECT(elements[3]), "frame-size", "10");
    g_object_set(elements[4], "pt", 111u, nullptr);
    input_->pipeline = GstRef<GstElement>::share(pipeline);
    input_->appsrc = GstRef<GstElement>::share(elements[0]);
    payloader_ = GstRef<GstElement>::share(elements[4]);
    rtpCaps_ = GstRef<GstElement>::share(elements[5]);
    addLinked(GST_BIN(pipeline), elements);
}

AudioSender::~AudioSender() = default;

void AudioSender::bind(GstElement* webrtc, int mline) {
    linkSendOnly(webrtc, mline, rtpCaps_.get());
    feed_.bind();
}

void AudioSender::setSource(const SoundCapture* capture) {
    if (capture == nullptr) {
        feed_.setSource(nullptr, QString());
    } else {
        feed_.setSource(capture->samples(), capture->trackId());
    }
}

StreamFigures AudioSender::figures() const {
    StreamFigures figures;
    figures.kind = MediaKind::Audio;
    figures.outbound = true;
    figures.ssrc = payloaderSsrc(payloader_.get());
    if (!feed_.trackId().isEmpty()) {
        figures.trackIdentifier = feed_.trackId();
    }
    return figures;
}

}  // namespace corvane::rtc
