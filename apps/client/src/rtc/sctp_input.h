#pragma once
// The engine's SCTP decoder makes a pad for each stream the partner opens, as the stream's first
// packet arrives on its streaming thread, and starts that pad's task only after adding the pad.
// Stopping the decoder removes its pads on the stopping thread; a pad removed in between gets its
// task started with no decoder above it, and that task crashes at once. So before a peer
// connection's pipeline stops, its decoders take no more of the partner's packets and the packet
// being handled is waited for: the decoder then adds no pad while it stops.
#include <gst/gst.h>

namespace corvane::rtc {

// Every SCTP decoder in pipeline drops what the partner sends from now on; returns once the packet
// each was handling is done. It waits on the streaming threads: call it on the stopping thread.
void closeSctpInput(GstElement* pipeline);

}  // namespace corvane::rtc
