#pragma once
// The start of a received stream. A jitter buffer holds the first packet it gets for its whole
// latency, in case an earlier one is still on its way, so the first picture of every session waited
// for that. Once a few packets came in order, the stream has started where they say: the buffer
// hands them on at once. A stream that starts with a gap still waits its latency, as before, for
// the packets missing in it.
#include <gst/gst.h>

namespace corvane::rtc {

// Packets in order after which a jitter buffer starts without waiting for its latency.
inline constexpr guint kJitterBufferStartPackets = 2;

// Sets jitterBuffer (an rtpjitterbuffer) to start that way.
void startOncePacketsInOrder(GstElement* jitterBuffer);
// The same for every jitter buffer the engine makes from now on.
void startJitterBuffersOncePacketsInOrder(GstElement* webrtcbin);

}  // namespace corvane::rtc
