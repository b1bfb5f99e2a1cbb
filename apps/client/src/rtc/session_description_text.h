#pragma once
// Between our SessionDescription (SDP text) and webrtcbin's GstWebRTCSessionDescription.
#include <gst/webrtc/webrtc.h>

#include "rtc/gst_promise_reply.h"
#include "rtc/signaling_values.h"

namespace corvane::rtc {

// A new webrtcbin description (free with gst_webrtc_session_description_free); throws RtcError for
// SDP the parser rejects.
GstWebRTCSessionDescription* toWebrtc(const SessionDescription& description);

// The SDP text of a webrtcbin description.
QString sdpText(const GstWebRTCSessionDescription* description);

// The description in field "offer" or "answer" of a create-offer/create-answer reply.
SessionDescription fromReply(const StructureRef& reply, SessionDescription::Type type);

}  // namespace corvane::rtc
