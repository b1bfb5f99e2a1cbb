#pragma once
// What the transport of a webrtcbin connection knows that its statistics do not tell: both DTLS
// certificates (webrtcbin produces no certificate statistics) and the selected candidate pair
// (webrtcbin reports candidates only for RTP streams, so none before media flows).
#include <gst/gst.h>

#include <QByteArray>
#include <optional>

#include "rtc/stats_shaping.h"

namespace corvane::rtc {

// This side's certificate (local) or the one the peer presented (!local); empty when unknown.
QByteArray dtlsCertificate(GstElement* webrtc, bool local);

// The candidate pair ICE selected; none before one is selected.
std::optional<SelectedPair> selectedCandidatePair(GstElement* webrtc);

}  // namespace corvane::rtc
