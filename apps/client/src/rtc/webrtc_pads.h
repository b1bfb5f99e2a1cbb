#pragma once
// Connecting our own branches to webrtcbin.
#include <gst/gst.h>

#include <QString>
#include <cstdint>

namespace corvane::rtc {

// Links the RTP output of `upstream` to webrtcbin as the send-only sender of m-line `mline`. Must
// happen before the answer is created, so the answer says send-only. Throws RtcError when webrtcbin
// refuses.
void linkSendOnly(GstElement* webrtc, int mline, GstElement* upstream);

// RTP caps (text) with the transport-wide congestion control extension under id added, as
// webrtcbin and the payloaders read extensions from caps. The caller owns the result.
GstCaps* withTransportCc(const char* caps, int id);

// Puts the sender of m-line `mline` into the local stream streamId (the "msid" webrtcbin writes in
// the section's a=ssrc lines) and answers the sender's track id, the transceiver's name those
// lines carry. Throws RtcError when no sender is linked there.
QString nameSenderStream(GstElement* webrtc, int mline, const QString& streamId);

// The SSRC an RTP payloader sends with; 0 before its first packet.
std::uint32_t payloaderSsrc(GstElement* payloader);

}  // namespace corvane::rtc
