#include "rtc/link_congestion.h"

namespace corvane::rtc {

namespace {

// Fewer packets than this in a window say nothing either way.
constexpr double kFewestPackets = 10;
// The engine's window spans at least this much of sending: its rates are over that span (the
// packet counts it gives are only those of the last feedback message, a few packets now that the
// feedback goes every 50 ms).
constexpr double kWindowSeconds = 0.3;
// No RTP packet is larger: the payloaders' MTU.
constexpr double kLargestPacketBits = 1200 * 8;
// The link delivers well below what is sent.
constexpr double kDeliveredShare = 0.8;
// Each packet arrives this much later than the one before, on average: a queue builds up.
constexpr double kDelayGrowthMs = 0.5;
std::optional<double> number(const nlohmann::ordered_json& figures, const char* key) {
    const auto found = figures.find(key);
    if (found == figures.end() || !found->is_number()) {
        return std::nullopt;
    }
    return found->get<double>();
}

}  // namespace

std::optional<TwccWindow> twccWindow(const nlohmann::ordered_json& figures) {
    if (!figures.is_object()) {
        return std::nullopt;
    }
    const auto sent = number(figures, "bitrateSent");
    const auto received = number(figures, "bitrateRecv");
    const auto delayGrowthNs = number(figures, "avgDeltaOfDelta");
    if (!sent || !received || !delayGrowthNs) {
        return std::nullopt;
    }
    return TwccWindow{*sent, *received, *delayGrowthNs / 1e6};
}

std::optional<double> congestedBitrate(const TwccWindow& window) {
    const double fewestPacketsSent = window.sentBps * kWindowSeconds / kLargestPacketBits;
    if (fewestPacketsSent < kFewestPackets || window.receivedBps <= 0) {
        return std::nullopt;
    }
    const bool queueing = window.delayGrowthMs > kDelayGrowthMs;
    const bool shortfall = window.receivedBps < kDeliveredShare * window.sentBps;
    if (!queueing && !shortfall) {
        return std::nullopt;
    }
    return window.receivedBps;
}

}  // namespace corvane::rtc
