#include "rtc/link_congestion.h"

namespace corvane::rtc {

namespace {

// Fewer packets than this in a window say nothing either way.
constexpr std::int64_t kFewestPackets = 20;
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
    const auto packetsSent = number(figures, "packetsSent");
    const auto packetsReceived = number(figures, "packetsRecv");
    const auto delayGrowthNs = number(figures, "avgDeltaOfDelta");
    if (!sent || !received || !packetsSent || !packetsReceived || !delayGrowthNs) {
        return std::nullopt;
    }
    return TwccWindow{*sent, *received, static_cast<std::int64_t>(*packetsSent),
                      static_cast<std::int64_t>(*packetsReceived), *delayGrowthNs / 1e6};
}

std::optional<double> congestedBitrate(const TwccWindow& window) {
    if (window.packetsSent < kFewestPackets || window.receivedBps <= 0) {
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
