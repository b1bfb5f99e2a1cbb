#include <gtest/gtest.h>

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "corvane/testing/wait_until.h"
#include "peer_pair.h"
#include "rtc/gst_elements.h"
#include "rtc/gst_ref.h"
#include "rtc/gst_runtime.h"
#include "rtc/jitter_buffer_start.h"

using namespace corvane::rtc;
using corvane::testing::waitUntil;

namespace {

// Far longer than a test waits for the first packets to come out.
constexpr guint kLongLatencyMs = 4000;
constexpr int kSoonMs = 1500;

// One RTP packet of a VP8 stream with a one-byte payload.
GstBuffer* rtpPacket(guint16 sequence) {
    std::array<guint8, 13> bytes{
        0x80, 96,  guint8(sequence >> 8), guint8(sequence & 0xff), 0, 0, 0x0b, 0xb8, 0x12, 0x34, 0x56,
        0x78, 0x10};
    return gst_buffer_new_memdup(bytes.data(), bytes.size());
}

// appsrc → rtpjitterbuffer (a long latency, set to start as the engine's are) → appsink, counting
// what leaves the buffer.
class JitterBufferLine {
public:
    JitterBufferLine() {
        ensureGstreamer();
        auto elements = makeElements({"appsrc", "rtpjitterbuffer", "appsink"});
        source_ = elements[0];
        GstCaps* caps = gst_caps_from_string(
            "application/x-rtp,media=video,clock-rate=90000,encoding-name=VP8,payload=96");
        g_object_set(source_, "caps", caps, "is-live", TRUE, "format", GST_FORMAT_TIME, "do-timestamp", TRUE,
                     nullptr);
        gst_caps_unref(caps);
        g_object_set(elements[1], "latency", kLongLatencyMs, nullptr);
        startOncePacketsInOrder(elements[1]);
        g_object_set(elements[2], "sync", FALSE, "async", FALSE, "emit-signals", FALSE, nullptr);
        GstAppSinkCallbacks callbacks{};
        callbacks.new_sample = [](GstAppSink* sink, gpointer data) -> GstFlowReturn {
            gst_sample_unref(gst_app_sink_pull_sample(sink));
            ++*static_cast<std::atomic<int>*>(data);
            return GST_FLOW_OK;
        };
        gst_app_sink_set_callbacks(GST_APP_SINK(elements[2]), &callbacks, &out_, nullptr);
        GstPad* sinkPad = gst_element_get_static_pad(elements[2], "sink");
        gst_pad_add_probe(
            sinkPad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
            [](GstPad*, GstPadProbeInfo* info, gpointer data) {
                if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_SEGMENT) {
                    *static_cast<std::atomic<bool>*>(data) = true;
                }
                return GST_PAD_PROBE_OK;
            },
            &started_, nullptr);
        gst_object_unref(sinkPad);
        pipeline_ = GstRef<GstElement>::adopt(GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("jitter"))));
        addLinked(GST_BIN(pipeline_.get()), elements);
        gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING);
    }
    // Running, so that each packet is stamped with its arrival as the engine's are.
    bool running() const {
        GstState state = GST_STATE_NULL;
        gst_element_get_state(pipeline_.get(), &state, nullptr, 0);
        return state == GST_STATE_PLAYING;
    }
    ~JitterBufferLine() { gst_element_set_state(pipeline_.get(), GST_STATE_NULL); }

    void send(guint16 sequence) { gst_app_src_push_buffer(GST_APP_SRC(source_), rtpPacket(sequence)); }
    int out() const { return out_.load(); }
    // The stream's start (its caps and segment, which came with the first packet) went through.
    bool started() const { return started_.load(); }

private:
    GstRef<GstElement> pipeline_;
    GstElement* source_ = nullptr;
    std::atomic<int> out_{0};
    std::atomic<bool> started_{false};
};

}  // namespace

// The first packets of a stream leave the jitter buffer as soon as enough came in order, long
// before its latency; a start with a packet missing still waits for it.
TEST(JitterBufferStartTest, TheFirstPacketsInOrderLeaveAtOnceAndAGapStillWaits) {
    corvane::rtc::testing::ensureApplication();
    struct Case {
        const char* name;
        std::vector<guint16> sent;
        int outSoon;
    };
    const std::vector<Case> cases = {
        {"in order", {1000, 1001, 1002}, 3},
        {"one missing at the start", {1000, 1002}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JitterBufferLine line;
        ASSERT_TRUE(waitUntil([&] { return line.running(); }));
        // The packets after the first come as a network delivers them: not in the same instant.
        line.send(c.sent.front());
        ASSERT_TRUE(waitUntil([&] { return line.started(); }));
        for (std::size_t i = 1; i < c.sent.size(); ++i) {
            line.send(c.sent[i]);
        }
        if (c.outSoon > 0) {
            EXPECT_TRUE(waitUntil([&] { return line.out() == c.outSoon; }, kSoonMs)) << line.out();
        } else {
            EXPECT_FALSE(waitUntil([&] { return line.out() > 0; }, kSoonMs));
        }
    }
}
