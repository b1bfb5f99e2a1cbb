#pragma once
// Connecting our own branches to webrtcbin.
#include <gst/gst.h>

#include <cstdint>

namespace corvane::rtc {

// Links the RTP output of `upstream` to webrtcbin as the send-only sender of m-line `mline`. Must
// happen before the answer is created, so the answer says send-only. Throws RtcError when webrtcbin
// refuses.
void linkSendOnly(GstElement* webrtc, int mline, GstElement* upstream);

// The SSRC an RTP payloader sends with; 0 before its first packet.
std::uint32_t payloaderSsrc(GstElement* payloader);

}  // namespace corvane::rtc
