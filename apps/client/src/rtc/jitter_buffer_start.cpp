#include "rtc/jitter_buffer_start.h"

namespace corvane::rtc {

namespace {

// On the engine's streaming thread, when a stream's jitter buffer is made.
void onJitterBuffer(GstElement* /*rtpbin*/, GstElement* jitterBuffer, guint /*session*/, guint /*ssrc*/,
                    gpointer /*unused*/) {
    startOncePacketsInOrder(jitterBuffer);
}

}  // namespace

void startOncePacketsInOrder(GstElement* jitterBuffer) {
    g_object_set(jitterBuffer, "faststart-min-packets", kJitterBufferStartPackets, nullptr);
}

void startJitterBuffersOncePacketsInOrder(GstElement* webrtcbin) {
    GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtcbin), "rtpbin");
    if (rtpbin == nullptr) {
        return;
    }
    g_signal_connect(rtpbin, "new-jitterbuffer", G_CALLBACK(onJitterBuffer), nullptr);
    gst_object_unref(rtpbin);
}

}  // namespace corvane::rtc
