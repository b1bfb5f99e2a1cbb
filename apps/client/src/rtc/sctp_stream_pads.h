#pragma once
// Keeps the engine's SCTP stream pads alive until their tasks have stopped. The engine's SCTP
// decoder makes a pad for each stream the peer opens and starts that pad's task only after adding
// it; a reset of that stream handled on another thread meanwhile (as when the connection closes
// while the peer opens its channels) removes the pad in between, so the task starts on a pad
// nothing holds any more, which dies under its running task: a crash. Every pad the decoder makes
// is held here: a pad seen removed when a later stream's pad is added is let go, its task stopped
// first, at the adding after that (pads are added one at a time on the decoder's streaming thread,
// so its own adding has long finished), and the rest when the pipeline and its decoders are gone.
#include <gst/gst.h>

namespace corvane::rtc {

// Watches every SCTP decoder the pipeline will hold, now or later, for as long as it lives.
void keepSctpStreamPads(GstElement* pipeline);

}  // namespace corvane::rtc
