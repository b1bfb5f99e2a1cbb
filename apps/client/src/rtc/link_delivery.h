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
};

class LinkDelivery {
public:
    // The receiver's feedback on some packets, in the order it reported them.
    void add(const std::vector<PacketFate>& packets);
    // What the packets reported since the last reading tell.
    LinkReport read();

private:
    struct Quickest {
        std::int64_t sentNs;
        std::int64_t delayNs;
    };

    std::vector<PacketFate> pending_;
    std::deque<Quickest> quickest_;  // each reading's quickest packet, over the last kBaseNs
};

// A queue standing this long throughout an interval (at 1 Mbit/s, three full packets) is one the
// sender filled faster than the link drains it.
inline constexpr double kStandingQueueMs = 30;

// The rate the link carries while a queue stands on it; none otherwise.
std::optional<double> queuedBitrate(const LinkReport& report);

}  // namespace corvane::rtc
