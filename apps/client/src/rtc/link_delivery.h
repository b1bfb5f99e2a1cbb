#pragma once
// What the link did with each video packet, from the receiver's transport-wide congestion control
// feedback: when each packet left this computer and when it arrived (on the receiver's clock), or
// that it never did. Read every few hundred milliseconds, it tells whether a queue stands on the
// way and, while one does, the rate the link delivers at.
//
// A frame leaves as a burst, and a narrow link spreads it out: the last packets of a large frame
// arrive well after the first, though nothing waited from the frame before. Only a queue that is
// still there when the next frame's first packet arrives delays that packet too. So the queue is
// read from the packet that took least time over the interval, against the least any packet took
// lately (the clocks of the two computers differ by a constant that this takes out).
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace corvane::rtc {

struct PacketFate {
    std::int64_t sentNs = 0;
    std::optional<std::int64_t> arrivedNs;  // none: lost
    int size = 0;                           // bytes
};

struct LinkReport {
    int packets = 0;  // reported since the last reading
    int lost = 0;
    // How much longer than the quickest lately the quickest packet of the interval took: a queue
    // that stood throughout. None without a packet received.
    std::optional<double> queueMs;
    // What the link delivered over the span of the interval's arrivals, in bit/s: its rate while a
    // queue stands. None with too few packets received to tell.
    std::optional<double> deliveredBps;
    // The fastest the link delivered a burst (packets that left together) over the interval, in
    // bit/s: no more than it can carry, so at least what a link that widened carries now. None
    // without a burst long enough to tell.
    std::optional<double> burstBps;
    // The same of bursts too short to tell a narrow link's rate (a shaper lets their first packets
    // through at once, which makes them look up to twice as fast), but that tell a link far wider
    // than that: a small picture's frames go in such bursts.
    std::optional<double> briefBurstBps;
    // The slowest rate at which the link delivered a long burst while this computer sent, over the
    // last half second, half as much again: a queue builds on the link from then on, well before
    // it stands for a whole reading or overflows. None when nothing showed it.
    std::optional<double> overusedBps;
};

class LinkDelivery {
public:
    // The receiver's feedback on some packets, in the order it reported them. True when they
    // are the first since the last reading to show the link taking less than it is sent
    // (LinkReport::overusedBps): worth reading now rather than at the next reading.
    bool add(const std::vector<PacketFate>& packets);
    // What the packets reported since the last reading tell.
    LinkReport read();

private:
    struct Quickest {
        std::int64_t sentNs;
        std::int64_t delayNs;
    };

    struct Sent {
        std::int64_t sentNs;
        int size;
    };
    // The packets of the last burst reported so far: the receiver's feedback may cut one in parts.
    struct Burst {
        std::optional<std::int64_t> sentNs;  // when its last packet reported left
        std::int64_t firstNs = 0;            // its first and last arrival
        std::int64_t lastNs = 0;
        std::int64_t firstSize = 0;
        std::int64_t bytes = 0;
        int arrived = 0;
    };

    // The fastest bursts arrived among the packets (the one still going on counts so far).
    struct BurstRates {
        std::optional<double> full;   // of kFewestInBurst packets or more
        std::optional<double> brief;  // of kFewestInBriefBurst or more
    };
    // Follows the bursts on with these packets.
    BurstRates followBurst(const std::vector<PacketFate>& packets);

    std::vector<PacketFate> pending_;
    std::deque<Quickest> quickest_;  // each reading's quickest packet, over the last kBaseNs
    std::deque<Sent> sent_;          // the packets reported that left within kSendWindowNs
    std::int64_t sentBytes_ = 0;
    Burst burst_;
    std::optional<double> fastestBurst_;  // since the last reading
    std::optional<double> fastestBriefBurst_;
    std::optional<double> overusedBps_;
};

// A queue standing this long throughout an interval (at 1 Mbit/s, three full packets) is one the
// sender filled faster than the link drains it.
inline constexpr double kStandingQueueMs = 30;

// The rate the link carries while a queue stands on it or builds on it; none otherwise.
std::optional<double> queuedBitrate(const LinkReport& report);

}  // namespace corvane::rtc
