#pragma once
// Where a frame's time goes, stage by stage: GStreamer's latency tracer, switched on before
// GStreamer starts, times each buffer from entering an element to leaving it; its records come to a
// log function here and are kept per element kind ("vp8enc", "videoconvert", "rtpjitterbuffer", …:
// the element's name without its number). Elements of both peers of this process count alike;
// their kinds tell the sides apart (an encoder on the host, a decoder on the controller).
#include <map>
#include <string>
#include <vector>

namespace corvane::bench {

// First thing in main, before anything starts GStreamer.
void enableFrameStages();

// The times (ms) per element kind since the last call, each buffer one value.
std::map<std::string, std::vector<double>> takeFrameStages();

}  // namespace corvane::bench
