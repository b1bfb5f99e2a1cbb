#include "rtc/link_delivery.h"

#include <algorithm>
#include <limits>

namespace corvane::rtc {

namespace {

// The quickest packet of this long lately is the link without a queue.
constexpr std::int64_t kBaseNs = 30'000'000'000;
// Feedback kept between two readings; beyond it the oldest goes (some 10 s of 8 Mbit/s video).
constexpr std::size_t kMostPending = 8192;
// Arrivals needed for their span to tell the link's rate.
constexpr int kFewestDelivered = 5;
// Packets that leave within this of each other are one burst; a burst tells the link's rate from
// this many packets on (a shaper lets the first one or two through at once).
constexpr std::int64_t kBurstGapNs = 1'000'000;
constexpr int kFewestInBurst = 5;
// The receiver's clock counts in quarter milliseconds; a burst delivered within this is taken as
// delivered in this, which still tells that the link carries at least that rate.
constexpr std::int64_t kShortestSpanNs = 1'000'000;

// The fastest rate at which the link delivered one of the bursts among these packets.
std::optional<double> fastestBurst(const std::vector<PacketFate>& packets) {
    std::optional<double> fastest;
    std::size_t start = 0;
    while (start < packets.size()) {
        std::size_t end = start + 1;
        while (end < packets.size() && packets[end].sentNs - packets[end - 1].sentNs <= kBurstGapNs &&
               packets[end].sentNs >= packets[end - 1].sentNs) {
            ++end;
        }
        std::int64_t first = std::numeric_limits<std::int64_t>::max();
        std::int64_t last = std::numeric_limits<std::int64_t>::min();
        std::int64_t bytes = 0;
        std::int64_t firstSize = 0;
        int arrived = 0;
        for (std::size_t i = start; i < end; ++i) {
            if (!packets[i].arrivedNs) {
                continue;
            }
            if (*packets[i].arrivedNs < first) {
                first = *packets[i].arrivedNs;
                firstSize = packets[i].size;
            }
            last = std::max(last, *packets[i].arrivedNs);
            bytes += packets[i].size;
            ++arrived;
        }
        if (arrived >= kFewestInBurst) {
            const double rate = static_cast<double>(bytes - firstSize) * 8e9 /
                                static_cast<double>(std::max(last - first, kShortestSpanNs));
            fastest = std::max(fastest.value_or(0), rate);
        }
        start = end;
    }
    return fastest;
}

}  // namespace

void LinkDelivery::add(const std::vector<PacketFate>& packets) {
    pending_.insert(pending_.end(), packets.begin(), packets.end());
    if (pending_.size() > kMostPending) {
        pending_.erase(pending_.begin(), pending_.end() - kMostPending);
    }
}

LinkReport LinkDelivery::read() {
    LinkReport report;
    report.packets = static_cast<int>(pending_.size());
    std::optional<Quickest> quickest;
    std::int64_t firstArrival = std::numeric_limits<std::int64_t>::max();
    std::int64_t lastArrival = std::numeric_limits<std::int64_t>::min();
    std::int64_t firstSize = 0;
    std::int64_t bytes = 0;
    int delivered = 0;
    for (const PacketFate& packet : pending_) {
        if (!packet.arrivedNs) {
            ++report.lost;
            continue;
        }
        const std::int64_t delay = *packet.arrivedNs - packet.sentNs;
        if (!quickest || delay < quickest->delayNs) {
            quickest = Quickest{packet.sentNs, delay};
        }
        if (*packet.arrivedNs < firstArrival) {
            firstArrival = *packet.arrivedNs;
            firstSize = packet.size;
        }
        lastArrival = std::max(lastArrival, *packet.arrivedNs);
        bytes += packet.size;
        ++delivered;
    }
    report.burstBps = fastestBurst(pending_);
    pending_.clear();
    if (!quickest) {
        return report;
    }
    quickest_.push_back(*quickest);
    while (quickest_.front().sentNs < quickest->sentNs - kBaseNs) {
        quickest_.pop_front();
    }
    const auto base =
        std::min_element(quickest_.begin(), quickest_.end(),
                         [](const Quickest& a, const Quickest& b) { return a.delayNs < b.delayNs; });
    report.queueMs = static_cast<double>(quickest->delayNs - base->delayNs) / 1e6;
    // The first arrival opens the span; its own bytes came before it.
    if (delivered >= kFewestDelivered && lastArrival > firstArrival) {
        report.deliveredBps =
            static_cast<double>(bytes - firstSize) * 8e9 / static_cast<double>(lastArrival - firstArrival);
    }
    return report;
}

std::optional<double> queuedBitrate(const LinkReport& report) {
    if (!report.queueMs || *report.queueMs < kStandingQueueMs || !report.deliveredBps) {
        return std::nullopt;
    }
    return report.deliveredBps;
}

}  // namespace corvane::rtc
