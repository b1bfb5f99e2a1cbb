#include "rtc/session_description_text.h"

#include <gst/sdp/sdp.h>

#include "rtc/rtc_error.h"

namespace corvane::rtc {

GstWebRTCSessionDescription* toWebrtc(const SessionDescription& description) {
    const QByteArray text = description.sdp.toUtf8();
    if (text.isEmpty()) {
        // The parser treats an empty buffer as a programming error.
        throw RtcError(QStringLiteral("the session description could not be read"));
    }
    GstSDPMessage* sdp = nullptr;
    gst_sdp_message_new(&sdp);
    if (gst_sdp_message_parse_buffer(reinterpret_cast<const guint8*>(text.constData()),
                                     static_cast<guint>(text.size()), sdp) != GST_SDP_OK ||
        gst_sdp_message_medias_len(sdp) == 0) {
        gst_sdp_message_free(sdp);
        throw RtcError(QStringLiteral("the session description could not be read"));
    }
    const GstWebRTCSDPType type = description.type == SessionDescription::Type::Offer
                                      ? GST_WEBRTC_SDP_TYPE_OFFER
                                      : GST_WEBRTC_SDP_TYPE_ANSWER;
    return gst_webrtc_session_description_new(type, sdp);
}

QString sdpText(const GstWebRTCSessionDescription* description) {
    gchar* text = gst_sdp_message_as_text(description->sdp);
    const QString sdp = QString::fromUtf8(text);
    g_free(text);
    return sdp;
}

SessionDescription fromReply(const StructureRef& reply, SessionDescription::Type type) {
    const char* field = type == SessionDescription::Type::Offer ? "offer" : "answer";
    GstWebRTCSessionDescription* description = nullptr;
    if (reply) {
        gst_structure_get(reply.get(), field, GST_TYPE_WEBRTC_SESSION_DESCRIPTION, &description, nullptr);
    }
    if (description == nullptr) {
        throw RtcError(QStringLiteral("the engine created no %1").arg(field));
    }
    SessionDescription result{type, sdpText(description)};
    gst_webrtc_session_description_free(description);
    return result;
}

}  // namespace corvane::rtc
