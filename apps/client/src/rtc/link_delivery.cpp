#include "rtc/link_delivery.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace corvane::rtc {

namespace {

// The quickest packet of this long lately is the link without a queue.
constexpr std::int64_t kBaseNs = 30'000'000'000;
// Feedback kept between two readings, and packets kept to measure what was sent; beyond it the
// oldest goes (some 10 s of 8 Mbit/s video).
constexpr std::size_t kMostPending = 8192;
// Arrivals needed for their span to tell the link's rate.
constexpr int kFewestDelivered = 5;
// Packets that leave within this of each other are one burst; a burst tells the link's rate from
// this many packets on. A shaper lets the first two or three through at once, which made five
// packets on a 2 Mbit/s link look twice as fast; and a receiver whose thread stalls for a few
// milliseconds in the middle of a short burst shows an open link as a narrow one.
constexpr std::int64_t kBurstGapNs = 1'000'000;
constexpr int kFewestInBurst = 10;
// Fewer tell only whether the link is far wider than that.
constexpr int kFewestInBriefBurst = 5;
// The receiver's clock counts in quarter milliseconds; a burst delivered within this is taken as
// delivered in this, which still tells that the link carries at least that rate.
constexpr std::int64_t kShortestSpanNs = 1'000'000;
// What this computer sends is measured over this much of its sending, up to the last packet the
// receiver reported.
constexpr std::int64_t kSendWindowNs = 500'000'000;
// Sending this many times what a burst showed the link carries fills its queue.
constexpr double kOveruse = 1.5;

}  // namespace

bool LinkDelivery::add(const std::vector<PacketFate>& packets) {
    pending_.insert(pending_.end(), packets.begin(), packets.end());
    if (pending_.size() > kMostPending) {
        pending_.erase(pending_.begin(), pending_.end() - kMostPending);
    }
    for (const PacketFate& packet : packets) {
        sent_.push_back({packet.sentNs, packet.size});
        sentBytes_ += packet.size;
    }
    while (!sent_.empty() &&
           (sent_.front().sentNs < sent_.back().sentNs - kSendWindowNs || sent_.size() > kMostPending)) {
        sentBytes_ -= sent_.front().size;
        sent_.pop_front();
    }
    const BurstRates bursts = followBurst(packets);
    const std::optional<double>& burst = bursts.full;
    if (burst) {
        fastestBurst_ = std::max(fastestBurst_.value_or(0), *burst);
    }
    if (bursts.brief) {
        fastestBriefBurst_ = std::max(fastestBriefBurst_.value_or(0), *bursts.brief);
    }
    const double sentBps = static_cast<double>(sentBytes_) * 8e9 / static_cast<double>(kSendWindowNs);
    if (!burst || sentBps < kOveruse * *burst) {
        return false;
    }
    const bool first = !overusedBps_;
    overusedBps_ = std::min(overusedBps_.value_or(*burst), *burst);
    return first;
}

LinkDelivery::BurstRates LinkDelivery::followBurst(const std::vector<PacketFate>& packets) {
    BurstRates fastest;
    const auto tell = [&] {
        if (burst_.arrived < kFewestInBriefBurst) {
            return;
        }
        const double rate = static_cast<double>(burst_.bytes - burst_.firstSize) * 8e9 /
                            static_cast<double>(std::max(burst_.lastNs - burst_.firstNs, kShortestSpanNs));
        fastest.brief = std::max(fastest.brief.value_or(0), rate);
        if (burst_.arrived >= kFewestInBurst) {
            fastest.full = std::max(fastest.full.value_or(0), rate);
        }
    };
    for (const PacketFate& packet : packets) {
        const bool goesOn =
            burst_.sentNs && packet.sentNs >= *burst_.sentNs && packet.sentNs - *burst_.sentNs <= kBurstGapNs;
        if (!goesOn) {
            tell();
            burst_ = Burst{};
        }
        burst_.sentNs = packet.sentNs;
        if (!packet.arrivedNs) {
            continue;
        }
        if (burst_.arrived == 0 || *packet.arrivedNs < burst_.firstNs) {
            burst_.firstNs = *packet.arrivedNs;
            burst_.firstSize = packet.size;
        }
        burst_.lastNs = std::max(burst_.lastNs, *packet.arrivedNs);
        burst_.bytes += packet.size;
        ++burst_.arrived;
    }
    tell();
    return fastest;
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
    report.burstBps = std::exchange(fastestBurst_, std::nullopt);
    report.briefBurstBps = std::exchange(fastestBriefBurst_, std::nullopt);
    report.overusedBps = std::exchange(overusedBps_, std::nullopt);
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
    if (report.queueMs && *report.queueMs >= kStandingQueueMs && report.deliveredBps) {
        return report.deliveredBps;
    }
    return report.overusedBps;
}

}  // namespace corvane::rtc
