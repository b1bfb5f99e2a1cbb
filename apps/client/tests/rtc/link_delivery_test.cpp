// Telling a queue that stands on the link from the bursts a narrow link spreads out, from the
// receiver's feedback on each packet.
#include "rtc/link_delivery.h"

#include <gtest/gtest.h>

#include <vector>

using namespace corvane::rtc;

namespace {

constexpr std::int64_t kMs = 1'000'000;
constexpr int kPacket = 1200;

// Frames of `packets` full packets every `frameMs`, each sent as one burst, through a link of
// `kbps` whose queue already holds `queuedMs` of it; the receiver's clock is ahead by 5 s.
struct Link {
    int kbps;
    double queuedMs = 0;
    std::int64_t clock = 0;  // when the link is next free, on the sender's clock
    std::int64_t sentAt = 0;

    std::vector<PacketFate> frames(int count, int packets, int frameMs,
                                   std::int64_t offsetNs = 5'000'000'000) {
        std::vector<PacketFate> fates;
        const std::int64_t packetNs = static_cast<std::int64_t>(kPacket) * 8 * 1'000'000 / kbps;
        if (clock == 0) {
            clock = static_cast<std::int64_t>(queuedMs * kMs);
        }
        for (int frame = 0; frame < count; ++frame) {
            for (int i = 0; i < packets; ++i) {
                clock = std::max(clock, sentAt) + packetNs;
                fates.push_back({sentAt, clock + offsetNs, kPacket});
            }
            sentAt += frameMs * kMs;
        }
        return fates;
    }
};

// The receiver's feedback as it sends it: every 50 ms, on the packets that arrived meanwhile.
std::vector<std::vector<PacketFate>> feedbackEvery50Ms(const std::vector<PacketFate>& fates) {
    std::vector<std::vector<PacketFate>> messages;
    std::int64_t window = -1;
    for (const PacketFate& fate : fates) {
        const std::int64_t at = *fate.arrivedNs / (50 * kMs);
        if (at != window) {
            messages.emplace_back();
            window = at;
        }
        messages.back().push_back(fate);
    }
    return messages;
}

}  // namespace

TEST(LinkDelivery, ALinkTakingFarLessThanSentShowsFromItsFirstBursts) {
    struct Case {
        const char* name;
        int kbpsBefore;
        int kbps;
        int packets;                  // per frame, every 50 ms
        std::optional<int> withinMs;  // after the link narrowed, on the receiver's clock
    };
    const Case cases[] = {
        {"8 Mbit/s sent, the link narrows to 2 Mbit/s", 1'000'000, 2000, 42, 200},
        {"8 Mbit/s sent, the link narrows to 1 Mbit/s", 1'000'000, 1000, 42, 150},
        {"1.5 Mbit/s sent in large frames through 2 Mbit/s", 2000, 2000, 8, std::nullopt},
        {"8 Mbit/s sent on an open link", 1'000'000, 1'000'000, 42, std::nullopt},
    };
    for (const Case& c : cases) {
        LinkDelivery delivery;
        Link link{c.kbpsBefore};
        std::vector<PacketFate> fates = link.frames(20, c.packets, 50);
        const std::int64_t narrowedAt = link.sentAt + 5'000'000'000;
        link.kbps = c.kbps;
        const std::vector<PacketFate> after = link.frames(20, c.packets, 50);
        fates.insert(fates.end(), after.begin(), after.end());
        std::optional<std::int64_t> shownAt;
        for (const auto& message : feedbackEvery50Ms(fates)) {
            if (delivery.add(message)) {
                EXPECT_FALSE(shownAt) << c.name << ": shown once until read";
                shownAt = *message.back().arrivedNs;
            }
        }
        const LinkReport report = delivery.read();
        ASSERT_EQ(shownAt.has_value(), c.withinMs.has_value()) << c.name;
        ASSERT_EQ(report.overusedBps.has_value(), c.withinMs.has_value()) << c.name;
        if (c.withinMs) {
            EXPECT_LE(*shownAt - narrowedAt, *c.withinMs * kMs) << c.name;
            EXPECT_NEAR(*report.overusedBps, c.kbps * 1000.0, c.kbps * 20.0) << c.name;
            EXPECT_EQ(queuedBitrate(report), report.overusedBps) << c.name;
        }
        EXPECT_FALSE(delivery.read().overusedBps) << c.name << ": told once";
    }
}

TEST(LinkDelivery, AQueueThatStandsShowsAndABurstSpreadOutDoesNot) {
    struct Case {
        const char* name;
        int kbps;
        int packets;  // per frame
        int frameMs;
        bool standing;
    };
    const Case cases[] = {
        // 23 packets every 150 ms: 1.5 Mbit/s through 2 Mbit/s, each frame spread over 110 ms.
        {"2 Mbit/s, large frames that fit", 2000, 23, 150, false},
        {"1 Mbit/s, frames that fit", 1000, 8, 100, false},
        {"2 Mbit/s, 2.5 Mbit/s sent", 2000, 13, 50, true},
        {"1 Mbit/s, 8 Mbit/s sent", 1000, 20, 30, true},
    };
    for (const Case& c : cases) {
        LinkDelivery delivery;
        Link link{c.kbps};
        // A first second on an empty link, then the readings that count.
        delivery.add(link.frames(2, 1, 500));
        delivery.read();
        for (int reading = 0; reading < 6; ++reading) {
            delivery.add(link.frames(500 / c.frameMs, c.packets, c.frameMs));
            const LinkReport report = delivery.read();
            ASSERT_TRUE(report.queueMs) << c.name;
            if (reading < 3) {
                continue;  // the queue, if any, builds up
            }
            const auto carried = queuedBitrate(report);
            EXPECT_EQ(carried.has_value(), c.standing)
                << c.name << " reading " << reading << " queue " << *report.queueMs;
            if (carried) {
                EXPECT_NEAR(*carried, c.kbps * 1000.0, c.kbps * 20.0) << c.name;
            }
        }
    }
}

TEST(LinkDelivery, CountsWhatWasLostAndNeedsArrivalsToTell) {
    LinkDelivery delivery;
    EXPECT_EQ(delivery.read().packets, 0);
    delivery.add({{0, std::nullopt, kPacket}, {1 * kMs, std::nullopt, kPacket}});
    LinkReport report = delivery.read();
    EXPECT_EQ(report.packets, 2);
    EXPECT_EQ(report.lost, 2);
    EXPECT_FALSE(report.queueMs);
    EXPECT_FALSE(report.deliveredBps);
    EXPECT_FALSE(queuedBitrate(report));

    // Three arrivals are too few for a rate; what a queue held is measured all the same.
    delivery.add({{10 * kMs, 15 * kMs, kPacket}});
    delivery.read();
    delivery.add(
        {{20 * kMs, 75 * kMs, kPacket}, {21 * kMs, 85 * kMs, kPacket}, {22 * kMs, std::nullopt, kPacket}});
    report = delivery.read();
    EXPECT_EQ(report.lost, 1);
    ASSERT_TRUE(report.queueMs);
    EXPECT_DOUBLE_EQ(*report.queueMs, 50);
    EXPECT_FALSE(report.deliveredBps);
    EXPECT_FALSE(queuedBitrate(report));
}

TEST(LinkDelivery, TheQuickestLatelyIsTheLinkWithoutAQueue) {
    LinkDelivery delivery;
    delivery.add({{0, 10 * kMs, kPacket}});
    delivery.read();
    // 40 s later every packet takes 60 ms longer (a longer route): after half a minute that is
    // the link as it is, no queue.
    for (int second = 1; second <= 40; ++second) {
        const std::int64_t at = second * 1000 * kMs;
        delivery.add({{at, at + 70 * kMs, kPacket}});
        const LinkReport report = delivery.read();
        ASSERT_TRUE(report.queueMs);
        EXPECT_DOUBLE_EQ(*report.queueMs, second <= 30 ? 60 : 0) << second;
    }
}

TEST(LinkDelivery, ABurstTellsHowFastTheLinkCarries) {
    // A burst long enough tells a narrow link's rate; a brief one is told apart, as only one far
    // faster than the link was means anything.
    enum class Told { Nothing, Brief, Whole };
    struct Case {
        const char* name;
        int kbps;
        int packets;  // per burst
        Told told;
        std::optional<double> lowest;
        std::optional<double> highest;
    };
    const Case cases[] = {
        {"2 Mbit/s: its rate", 2000, 23, Told::Whole, 1'950'000, 2'050'000},
        {"1 Mbit/s: its rate", 1000, 10, Told::Whole, 950'000, 1'050'000},
        {"an open link: at least hundreds of Mbit/s", 1'000'000, 23, Told::Whole, 100'000'000, std::nullopt},
        {"1 Mbit/s, a small picture's frames", 1000, 6, Told::Brief, 950'000, 1'050'000},
        {"an open link, a small picture's frames", 1'000'000, 6, Told::Brief, 9'000'000, std::nullopt},
        {"too short a burst to tell", 2000, 4, Told::Nothing, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        LinkDelivery delivery;
        Link link{c.kbps};
        delivery.add(link.frames(3, c.packets, 200));
        const LinkReport report = delivery.read();
        EXPECT_EQ(report.burstBps.has_value(), c.told == Told::Whole) << c.name;
        EXPECT_EQ(report.briefBurstBps.has_value(), c.told != Told::Nothing) << c.name;
        const std::optional<double> rate = c.told == Told::Whole ? report.burstBps : report.briefBurstBps;
        if (c.lowest && rate) {
            EXPECT_GE(*rate, *c.lowest) << c.name;
        }
        if (c.highest && rate) {
            EXPECT_LE(*rate, *c.highest) << c.name;
        }
    }
}
