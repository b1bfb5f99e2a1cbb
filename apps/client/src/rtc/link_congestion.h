#pragma once
// What transport-wide congestion control feedback says about the link the video goes through.
// With it negotiated, the receiver reports when each packet arrived and the engine sums that up for
// its last window of packets (300 ms of sending): bitrate sent and received, and how much longer
// each packet took to arrive than the one before (the delay's growth). A link that queues shows it
// there long before it loses a packet.
//
// While the link is congested its delivered bitrate is the outgoing bitrate available; otherwise
// nothing is said, so that a sender that sends little (a mostly still screen) is never held down
// by what little it sent.
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane::rtc {

struct TwccWindow {
    double sentBps = 0;
    double receivedBps = 0;
    double delayGrowthMs = 0;  // average, per packet
};

// From the engine's figures as the statistics carry them ("gstTwccStats": bitrateSent,
// bitrateRecv, avgDeltaOfDelta in ns, over its window of at least 300 ms); none when one is missing.
std::optional<TwccWindow> twccWindow(const nlohmann::ordered_json& figures);

// The bitrate the link carries while it is congested: its delay grows, or it delivers well below
// what is sent. None while it keeps up, or when the window holds too few packets to tell.
std::optional<double> congestedBitrate(const TwccWindow& window);

}  // namespace corvane::rtc
