#include "rtc/webrtc_transport.h"

#include <gst/webrtc/webrtc.h>

#include "rtc/gst_ref.h"

namespace corvane::rtc {

namespace {

// With max-bundle every section shares one DTLS transport; the data channel's is the first choice,
// a transceiver's the fallback for a connection without channels.
GstRef<GstWebRTCDTLSTransport> transportOf(GstElement* webrtc) {
    GstWebRTCSCTPTransport* sctp = nullptr;
    g_object_get(webrtc, "sctp-transport", &sctp, nullptr);
    if (sctp != nullptr) {
        GstWebRTCDTLSTransport* dtls = nullptr;
        g_object_get(sctp, "transport", &dtls, nullptr);
        gst_object_unref(sctp);
        if (dtls != nullptr) {
            return GstRef<GstWebRTCDTLSTransport>::adopt(dtls);
        }
    }
    GArray* transceivers = nullptr;
    g_signal_emit_by_name(webrtc, "get-transceivers", &transceivers);
    GstRef<GstWebRTCDTLSTransport> found;
    for (guint i = 0; transceivers != nullptr && i < transceivers->len && !found; ++i) {
        GstWebRTCRTPTransceiver* transceiver = g_array_index(transceivers, GstWebRTCRTPTransceiver*, i);
        GstWebRTCRTPSender* sender = nullptr;
        g_object_get(transceiver, "sender", &sender, nullptr);
        if (sender != nullptr) {
            GstWebRTCDTLSTransport* dtls = nullptr;
            g_object_get(sender, "transport", &dtls, nullptr);
            found = GstRef<GstWebRTCDTLSTransport>::adopt(dtls);
            gst_object_unref(sender);
        }
    }
    if (transceivers != nullptr) {
        g_array_unref(transceivers);
    }
    return found;
}

CandidateInfo infoOf(const GstWebRTCICECandidateStats* stats) {
    auto text = [](const gchar* value) { return QString::fromUtf8(value != nullptr ? value : ""); };
    // libnice says "none" when it does not know how the relay is reached.
    const QString relayProtocol =
        text(stats->relay_proto) == QLatin1String("none") ? QString() : text(stats->relay_proto);
    return CandidateInfo{text(stats->ipaddr), stats->port,   text(stats->type),
                         text(stats->proto),  relayProtocol, stats->prio};
}

}  // namespace

QByteArray dtlsCertificate(GstElement* webrtc, bool local) {
    const GstRef<GstWebRTCDTLSTransport> transport = transportOf(webrtc);
    if (!transport) {
        return QByteArray();
    }
    gchar* pem = nullptr;
    g_object_get(transport.get(), local ? "certificate" : "remote-certificate", &pem, nullptr);
    const QByteArray text(pem != nullptr ? pem : "");
    g_free(pem);
    return text;
}

}  // namespace corvane::rtc

namespace corvane::rtc {

std::optional<SelectedPair> selectedCandidatePair(GstElement* webrtc) {
    const GstRef<GstWebRTCDTLSTransport> dtls = transportOf(webrtc);
    if (!dtls) {
        return std::nullopt;
    }
    GstWebRTCICETransport* iceTransport = nullptr;
    g_object_get(dtls.get(), "transport", &iceTransport, nullptr);
    GstWebRTCICEStream* stream = nullptr;
    if (iceTransport != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(iceTransport), "stream")) {
        g_object_get(iceTransport, "stream", &stream, nullptr);
    }
    GstWebRTCICE* ice = nullptr;
    g_object_get(webrtc, "ice-agent", &ice, nullptr);
    std::optional<SelectedPair> pair;
    GstWebRTCICECandidateStats* local = nullptr;
    GstWebRTCICECandidateStats* remote = nullptr;
    if (ice != nullptr && stream != nullptr &&
        gst_webrtc_ice_get_selected_pair(ice, stream, &local, &remote) && local != nullptr &&
        remote != nullptr) {
        pair = SelectedPair{infoOf(local), infoOf(remote)};
    }
    if (local != nullptr) {
        gst_webrtc_ice_candidate_stats_free(local);
    }
    if (remote != nullptr) {
        gst_webrtc_ice_candidate_stats_free(remote);
    }
    for (gpointer object :
         {static_cast<gpointer>(ice), static_cast<gpointer>(stream), static_cast<gpointer>(iceTransport)}) {
        if (object != nullptr) {
            gst_object_unref(object);
        }
    }
    return pair;
}

}  // namespace corvane::rtc
