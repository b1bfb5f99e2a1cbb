#include "rtc/webrtc_pads.h"

#include <gst/webrtc/webrtc.h>

#include <string>

#include "rtc/rtc_error.h"
#include "rtc/sdp_media.h"

namespace corvane::rtc {

void linkSendOnly(GstElement* webrtc, int mline, GstElement* upstream) {
    const QByteArray name = "sink_" + QByteArray::number(mline);
    GstPad* sink = gst_element_request_pad_simple(webrtc, name.constData());
    if (sink == nullptr) {
        throw RtcError(QStringLiteral("webrtcbin refused a sender for m-line %1").arg(mline));
    }
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(sink, "transceiver", &transceiver, nullptr);
    if (transceiver != nullptr) {
        g_object_set(transceiver, "direction", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_SENDONLY, nullptr);
        gst_object_unref(transceiver);
    }
    GstPad* source = gst_element_get_static_pad(upstream, "src");
    const GstPadLinkReturn linked = gst_pad_link(source, sink);
    gst_object_unref(source);
    gst_object_unref(sink);
    if (GST_PAD_LINK_FAILED(linked)) {
        throw RtcError(QStringLiteral("a sender could not be linked to webrtcbin for m-line %1").arg(mline));
    }
}

GstCaps* withTransportCc(const char* caps, int id) {
    GstCaps* result = gst_caps_from_string(caps);
    const std::string field = "extmap-" + std::to_string(id);
    gst_caps_set_simple(result, field.c_str(), G_TYPE_STRING, kTransportCcUri, nullptr);
    return result;
}

QString nameSenderStream(GstElement* webrtc, int mline, const QString& streamId) {
    const QByteArray name = "sink_" + QByteArray::number(mline);
    GstPad* sink = gst_element_get_static_pad(webrtc, name.constData());
    if (sink == nullptr) {
        throw RtcError(QStringLiteral("no sender is linked to webrtcbin for m-line %1").arg(mline));
    }
    g_object_set(sink, "msid", streamId.toUtf8().constData(), nullptr);
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_object_get(sink, "transceiver", &transceiver, nullptr);
    gst_object_unref(sink);
    if (transceiver == nullptr) {
        throw RtcError(QStringLiteral("the sender for m-line %1 has no transceiver").arg(mline));
    }
    const QString trackId = QString::fromUtf8(GST_OBJECT_NAME(transceiver));
    gst_object_unref(transceiver);
    return trackId;
}

std::uint32_t payloaderSsrc(GstElement* payloader) {
    GstStructure* stats = nullptr;
    g_object_get(payloader, "stats", &stats, nullptr);
    guint ssrc = 0;
    if (stats != nullptr) {
        gst_structure_get_uint(stats, "ssrc", &ssrc);
        gst_structure_free(stats);
    }
    return ssrc;
}

}  // namespace corvane::rtc
