#pragma once
// How often each side of a connection sends its RTP control reports. The engine's default is
// every 5 s (at random between 2.5 and 7.5 s): a receiver's figure of loss then reaches the sender
// seconds late and stands for several of the quality loop's readings, so one burst of loss counts
// again and again. Every second, as other WebRTC engines report on video, each reading has a fresh
// figure. The receiver's feedback on each packet (transport-wide congestion control) goes every
// 50 ms, as other engines send it, instead of once a frame has wholly arrived.
#include <gst/gst.h>

namespace corvane::rtc {

// Applies the interval to every RTP session the engine opens, now or later.
void quickenReports(GstElement* webrtcbin);

}  // namespace corvane::rtc
