// The video encoder against its target bitrate. A corner of fresh noise (as a video playing, or
// anything with fine detail changing every frame) costs the encoder several Mbit/s at 1080p even
// at its coarsest quantizer: under a cap it must then send fewer frames rather than more bits, or a
// narrow link queues what it cannot carry. Uncapped it sends every frame, so the last change of a
// burst is never the one left out. Nor may a key frame under a cap cost what the frames before it
// saved: a receiver that lost a packet asks for one, and a key frame larger than a short queue on the
// link is lost in turn.
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <algorithm>
#include <cstring>
#include <vector>

#include "rtc/gst_runtime.h"
#include "rtc/sender_parameters.h"
#include "rtc/video_codec_elements.h"

using namespace corvane::rtc;

namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
constexpr int kFps = 20;

// An I420 screen, black but for a noisy area in its lower right corner, new noise every frame: in
// colour, or grey (fine detail, as text or a photograph, costs less than colour noise).
GstBuffer* noisyFrame(int noiseWidth, int noiseHeight, int index, bool grey) {
    const gsize luma = gsize(kFrameWidth) * kFrameHeight;
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, luma * 3 / 2, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    std::memset(map.data, 16, luma);
    std::memset(map.data + luma, 128, luma / 2);
    std::vector<quint32> row(kFrameWidth / 4);
    const auto fill = [&](guint8* plane, int stride, int x0, int y0, int width, int height) {
        for (int y = y0; y < y0 + height; ++y) {
            QRandomGenerator::global()->fillRange(row.data(), row.size());
            std::memcpy(plane + y * stride + x0, row.data(), width);
        }
    };
    fill(map.data, kFrameWidth, kFrameWidth - noiseWidth, kFrameHeight - noiseHeight, noiseWidth,
         noiseHeight);
    for (int plane = 0; plane < (grey ? 0 : 2); ++plane) {
        fill(map.data + luma + plane * luma / 4, kFrameWidth / 2, (kFrameWidth - noiseWidth) / 2,
             (kFrameHeight - noiseHeight) / 2, noiseWidth / 2, noiseHeight / 2);
    }
    gst_buffer_unmap(buffer, &map);
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(index, GST_SECOND, kFps);
    GST_BUFFER_DURATION(buffer) = GST_SECOND / kFps;
    return buffer;
}

struct Encoded {
    int frames = 0;
    gsize bytes = 0;
    std::vector<gsize> keyFrames;  // their sizes
};

// Encodes `frames` frames at 20 fps: the first `uncappedFrames` at the sender's default target, the
// rest at `targetBps` (set while the encoder runs, as the quality loop does). Counts only what the
// encoder makes of the frames after the change.
class EncoderRun {
public:
    EncoderRun() {
        ensureGstreamer();
        pipeline_ = gst_pipeline_new(nullptr);
        source_ = gst_element_factory_make("appsrc", nullptr);
        const VideoEncoding encoding = makeVideoEncoding(VideoCodec::Vp8);
        encoder_ = encoding.encoder;
        GstElement* sink = gst_element_factory_make("fakesink", nullptr);
        GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "I420", "width",
                                            G_TYPE_INT, kFrameWidth, "height", G_TYPE_INT, kFrameHeight,
                                            "framerate", GST_TYPE_FRACTION, kFps, 1, nullptr);
        g_object_set(source_, "caps", caps, "format", GST_FORMAT_TIME, "block", TRUE, "max-bytes",
                     guint64(64) << 20, nullptr);
        gst_caps_unref(caps);
        g_object_set(sink, "sync", FALSE, nullptr);
        gst_bin_add_many(GST_BIN(pipeline_), source_, encoder_, sink, nullptr);
        gst_element_link_many(source_, encoder_, sink, nullptr);
        GstPad* out = gst_element_get_static_pad(encoder_, "src");
        gst_pad_add_probe(
            out, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad*, GstPadProbeInfo* info, gpointer data) {
                auto* run = static_cast<EncoderRun*>(data);
                GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
                if (GST_BUFFER_PTS(buffer) >= run->countFrom_) {
                    ++run->encoded_.frames;
                    run->encoded_.bytes += gst_buffer_get_size(buffer);
                    if (!GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT)) {
                        run->encoded_.keyFrames.push_back(gst_buffer_get_size(buffer));
                    }
                }
                return GST_PAD_PROBE_OK;
            },
            this, nullptr);
        gst_object_unref(out);
    }
    ~EncoderRun() {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
    }

    // The noise grey rather than in colour.
    void greyNoise() { grey_ = true; }
    // Asks for a key frame, as a receiver does through the RTP session, every `keyFrameEvery` frames
    // after the change (none: 0).
    Encoded run(int noiseWidth, int noiseHeight, int uncappedFrames, int frames, int targetBps,
                int keyFrameEvery = 0) {
        setEncoderBitrate(encoder_, VideoCodec::Vp8, kDefaultTargetBitrateBps);
        countFrom_ = gst_util_uint64_scale(uncappedFrames, GST_SECOND, kFps);
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        for (int i = 0; i < frames; ++i) {
            if (i == uncappedFrames) {
                waitForEncoder();  // the change reaches the encoder between frames, as in the sender
                setEncoderBitrate(encoder_, VideoCodec::Vp8, targetBps);
            }
            if (keyFrameEvery > 0 && i > uncappedFrames && (i - uncappedFrames) % keyFrameEvery == 0) {
                waitForEncoder();
                GstPad* out = gst_element_get_static_pad(encoder_, "src");
                gst_pad_send_event(out,
                                   gst_video_event_new_upstream_force_key_unit(GST_CLOCK_TIME_NONE, TRUE, 0));
                gst_object_unref(out);
            }
            gst_app_src_push_buffer(GST_APP_SRC(source_), noisyFrame(noiseWidth, noiseHeight, i, grey_));
        }
        gst_app_src_end_of_stream(GST_APP_SRC(source_));
        GstBus* bus = gst_element_get_bus(pipeline_);
        GstMessage* message = gst_bus_timed_pop_filtered(bus, 120 * GST_SECOND,
                                                         GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        EXPECT_TRUE(message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS);
        if (message != nullptr) {
            gst_message_unref(message);
        }
        gst_object_unref(bus);
        return encoded_;
    }

private:
    // Until the encoder has taken the frames pushed so far.
    void waitForEncoder() {
        for (int i = 0; i < 6000 && gst_app_src_get_current_level_bytes(GST_APP_SRC(source_)) > 0; ++i) {
            g_usleep(1000);
        }
    }

    GstElement* pipeline_ = nullptr;
    GstElement* source_ = nullptr;
    GstElement* encoder_ = nullptr;
    GstClockTime countFrom_ = 0;
    bool grey_ = false;
    Encoded encoded_;
};

}  // namespace

TEST(EncoderBitrate, ACapHoldsWhenFreshDetailCostsMoreThanIt) {
    struct Case {
        const char* what;
        int targetKbps;
    };
    // The quality levels' caps at full size (2500), and what a link of 2 and 1 Mbit/s leaves the
    // video (about 1400 and 700).
    const Case cases[] = {{"a level's cap", 2500}, {"a 2 Mbit/s link", 1400}, {"a 1 Mbit/s link", 700}};
    constexpr int kSeconds = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EncoderRun encoder;
        const Encoded encoded = encoder.run(640, 360, kFps, kFps * (1 + kSeconds), c.targetKbps * 1000);
        const double kbps = static_cast<double>(encoded.bytes) * 8 / kSeconds / 1000;
        EXPECT_LE(kbps, 1.25 * c.targetKbps);
        // Fewer frames, but still a moving picture.
        EXPECT_GE(encoded.frames, kSeconds);
    }
}

TEST(EncoderBitrate, UncappedEveryFrameGoesOut) {
    // Noise over the whole screen costs far more than the default target: without a cap none of it
    // is skipped.
    constexpr int kFrames = 20;
    EncoderRun encoder;
    const Encoded encoded = encoder.run(kFrameWidth, kFrameHeight, 0, kFrames, kDefaultTargetBitrateBps);
    EXPECT_EQ(encoded.frames, kFrames);
}

TEST(EncoderBitrate, UnderACapAKeyFrameTakesLittleOfTheLink) {
    // A level's cap at full size, and what a link of 2 Mbit/s leaves the video. Left to itself the
    // encoder made each key frame larger than the one before, to a third of a second of the target
    // and more; the frames between them take up to a fifth of a second here (the encoder's coarsest
    // quantizer), so a key frame may not be much smaller than they are.
    for (const int targetKbps : {2500, 1400}) {
        SCOPED_TRACE(targetKbps);
        EncoderRun encoder;
        encoder.greyNoise();
        const Encoded encoded = encoder.run(640, 360, kFps, kFps * 7, targetKbps * 1000, kFps / 2);
        ASSERT_GE(encoded.keyFrames.size(), 3u);
        const gsize largest = *std::max_element(encoded.keyFrames.begin(), encoded.keyFrames.end());
        EXPECT_LE(static_cast<double>(largest) * 8 / (targetKbps * 1000), 0.3);
    }
}
