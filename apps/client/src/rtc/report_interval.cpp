#include "rtc/report_interval.h"

namespace corvane::rtc {

namespace {

constexpr guint64 kReportIntervalNs = GST_SECOND;
// Feedback on each packet goes every 50 ms rather than at the end of each frame: a large frame
// through a narrow link arrives over a few hundred milliseconds, and the sender must learn from
// its first packets how fast they come.
constexpr guint64 kPacketFeedbackNs = 50 * GST_MSECOND;

// On the engine's streaming thread, when a source joins a session: sets that session's interval.
void onSource(GstElement* rtpbin, guint session, guint /*ssrc*/, gpointer /*unused*/) {
    GObject* internal = nullptr;
    g_signal_emit_by_name(rtpbin, "get-internal-session", session, &internal);
    if (internal != nullptr) {
        g_object_set(internal, "rtcp-min-interval", kReportIntervalNs, nullptr);
        if (g_object_class_find_property(G_OBJECT_GET_CLASS(internal), "twcc-feedback-interval") != nullptr) {
            g_object_set(internal, "twcc-feedback-interval", kPacketFeedbackNs, nullptr);
        }
        g_object_unref(internal);
    }
}

}  // namespace

void quickenReports(GstElement* webrtcbin) {
    GstElement* rtpbin = gst_bin_get_by_name(GST_BIN(webrtcbin), "rtpbin");
    if (rtpbin == nullptr) {
        return;
    }
    g_signal_connect(rtpbin, "on-new-ssrc", G_CALLBACK(onSource), nullptr);
    g_signal_connect(rtpbin, "on-new-sender-ssrc", G_CALLBACK(onSource), nullptr);
    gst_object_unref(rtpbin);
}

}  // namespace corvane::rtc
