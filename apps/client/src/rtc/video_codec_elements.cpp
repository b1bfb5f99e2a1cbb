#include "rtc/video_codec_elements.h"

#include "rtc/gst_elements.h"
#include "rtc/gst_runtime.h"
#include "rtc/sender_parameters.h"

namespace corvane::rtc {

namespace {

constexpr int kMtu = 1200;

// Under a cap VP8 skips a frame when its buffer runs this low (per cent of its optimal level). At
// its coarsest quantizer a corner of fresh detail (a video, noise) still costs 4 Mbit/s at 1080p,
// whatever the target: without skipping, a capped level sends that and a narrow link queues it.
// Uncapped nothing is skipped, so the last change of a burst always goes out at once.
constexpr int kCappedDropThreshold = 30;
// Under a cap a key frame may cost at most this many per cent of a frame's share of the target.
// Unbounded, VP8 spends on a key frame what the frames before it saved: at 1080p under a cap of
// 1.5 Mbit/s it grew to 65 kB, more than a router's short queue holds (its loss asks for the next
// key frame, which is lost again) and half a second on a 1 Mbit/s link. Uncapped it stays
// unbounded, so a first picture is as sharp as before.
constexpr int kCappedKeyFramePercent = 300;

void setUpVp8(GstElement* encoder, GstElement* payloader) {
    gst_util_set_object_arg(G_OBJECT(encoder), "end-usage", "cbr");
    gst_util_set_object_arg(G_OBJECT(encoder), "error-resilient", "default");
    // The static threshold skips unchanged blocks, which on a desktop are most of them. One encoder
    // thread: the VP8 encoder's threads wait for each other row by row, and on a busy processor
    // each wait can last a scheduler slice, so two threads delivered 2-3 frames a second at 1080p
    // where one keeps the full rate (bench_rtc_frame_latency under a load of 20 on 8 cores).
    g_object_set(encoder, "deadline", gint64(1), "cpu-used", 16, "lag-in-frames", 0, "threads", 1,
                 "static-threshold", 100, "keyframe-max-dist", 3000, "buffer-size", 1000,
                 "buffer-initial-size", 500, "buffer-optimal-size", 600, nullptr);
    gst_util_set_object_arg(G_OBJECT(payloader), "picture-id-mode", "15-bit");
}

void setUpH264(GstElement* encoder, GstElement* payloader) {
    // Constrained baseline (the only profile OpenH264 makes): no B-frames, and with one slice per
    // frame and one thread nothing waits for a second thread, as with VP8 above.
    gst_util_set_object_arg(G_OBJECT(encoder), "usage-type", "screen");
    gst_util_set_object_arg(G_OBJECT(encoder), "rate-control", "bitrate");
    gst_util_set_object_arg(G_OBJECT(encoder), "complexity", "low");
    g_object_set(encoder, "gop-size", 3000u, "multi-thread", 1u, "enable-frame-skip", FALSE, nullptr);
    // The parameter sets go with every key frame, so a receiver that joins or lost them decodes
    // from the next key frame on.
    g_object_set(payloader, "config-interval", -1, nullptr);
}

}  // namespace

VideoEncoding makeVideoEncoding(VideoCodec codec) {
    const bool h264 = codec == VideoCodec::H264;
    auto elements =
        h264 ? makeElements({"openh264enc", "rtph264pay"}) : makeElements({"vp8enc", "rtpvp8pay"});
    VideoEncoding encoding{elements[0], elements[1]};
    if (h264) {
        setUpH264(encoding.encoder, encoding.payloader);
    } else {
        setUpVp8(encoding.encoder, encoding.payloader);
    }
    g_object_set(encoding.payloader, "mtu", guint(kMtu), nullptr);
    return encoding;
}

void setEncoderBitrate(GstElement* encoder, VideoCodec codec, int bitsPerSecond) {
    if (codec == VideoCodec::H264) {
        g_object_set(encoder, "bitrate", guint(bitsPerSecond), nullptr);
    } else {
        const bool capped = bitsPerSecond < kDefaultTargetBitrateBps;
        g_object_set(encoder, "target-bitrate", bitsPerSecond, "dropframe-threshold",
                     capped ? kCappedDropThreshold : 0, "max-intra-bitrate",
                     capped ? kCappedKeyFramePercent : 0, nullptr);
    }
}

std::string sentRtpCaps(const VideoFormat& format) {
    std::string caps =
        "application/x-rtp,media=video,encoding-name=" + encodingName(format.codec).toStdString() +
        ",payload=" + std::to_string(format.payloadType) + ",clock-rate=90000";
    if (format.codec == VideoCodec::H264) {
        caps += ",packetization-mode=(string)1";
    }
    return caps;
}

std::string offeredRtpCaps(VideoCodec codec) {
    std::string caps = sentRtpCaps(VideoFormat{codec, offeredPayloadType(codec)});
    if (codec == VideoCodec::H264) {
        caps += ",profile-level-id=(string)42e01f,level-asymmetry-allowed=(string)1";
    }
    return caps;
}

int offeredPayloadType(VideoCodec codec) {
    return codec == VideoCodec::H264 ? 102 : 96;
}

std::vector<GstElement*> makeVideoDecoding(VideoCodec codec) {
    // The parser reads the profile from the stream's parameter sets: the decoder takes only the
    // profiles it knows, and the depayloader's caps name none.
    auto elements = codec == VideoCodec::H264 ? makeElements({"rtph264depay", "h264parse", "openh264dec"})
                                              : makeElements({"rtpvp8depay", "vp8dec"});
    g_object_set(elements[0], "request-keyframe", TRUE, "wait-for-keyframe", TRUE, nullptr);
    if (codec == VideoCodec::Vp8) {
        g_object_set(elements.back(), "threads", codecThreads(), nullptr);
    }
    return elements;
}

}  // namespace corvane::rtc
