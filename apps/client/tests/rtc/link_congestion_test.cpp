// Reading the engine's transport-wide congestion control figures, and telling a congested link
// from one that keeps up. The windows below are as webrtcbin 1.22 reported them on the harness's
// loopback, open and limited to 1 Mbit/s with a deep queue.
#include <gtest/gtest.h>

#include "rtc/link_congestion.h"
#include "rtc/stats_shaping.h"

using namespace corvane::rtc;
using Json = nlohmann::ordered_json;

TEST(LinkCongestion, ReadsTheEnginesWindowAndNeedsEveryFigure) {
    const Json figures =
        Json::parse(R"({"bitrateSent":2964193,"bitrateRecv":921137,"packetsSent":97,"packetsRecv":17,)"
                    R"("packetLossPct":43.9,"avgDeltaOfDelta":5128821})");
    const auto window = twccWindow(figures);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->sentBps, 2964193);
    EXPECT_EQ(window->receivedBps, 921137);
    EXPECT_EQ(window->packetsSent, 97);
    EXPECT_EQ(window->packetsReceived, 17);
    EXPECT_NEAR(window->delayGrowthMs, 5.128821, 1e-9);
    for (const char* key : {"bitrateSent", "bitrateRecv", "packetsSent", "packetsRecv", "avgDeltaOfDelta"}) {
        Json without = figures;
        without.erase(key);
        EXPECT_FALSE(twccWindow(without)) << key;
        without[key] = "12";
        EXPECT_FALSE(twccWindow(without)) << key << " as text";
    }
    EXPECT_FALSE(twccWindow(Json::array()));
}

TEST(LinkCongestion, TheDeliveredBitrateWhileTheLinkQueuesOrFallsShort) {
    struct Case {
        const char* name;
        TwccWindow window;
        std::optional<double> available;
    };
    const Case cases[] = {
        {"open link", {1932899, 1959492, 55, 55, -0.066}, std::nullopt},
        {"open link, a frame's burst", {13285700, 13429870, 18, 18, -0.008}, std::nullopt},
        {"queue building", {2964193, 921137, 97, 17, 5.13}, 921137},
        {"queue full", {9233943, 922564, 76, 10, 10.0}, 922564},
        {"delay growing, all delivered so far", {1200000, 1100000, 40, 40, 0.9}, 1100000},
        {"delivered a little short", {1200000, 1000000, 40, 40, 0.1}, std::nullopt},
        {"delivered well short", {1200000, 900000, 40, 36, 0.1}, 900000},
        {"a still screen's few packets", {90000, 20000, 6, 2, 3.0}, std::nullopt},
        {"nothing delivered yet", {2000000, 0, 60, 0, 0.0}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(congestedBitrate(c.window), c.available) << c.name;
    }
}

// The figures sit on webrtcbin's candidate pair; the governor reads the transport's pair and the
// outbound video's limitation reason.
TEST(LinkCongestion, ACongestedLinkLimitsTheVideoByBandwidthUnlessTheEncoderIsTheLimit) {
    const auto reports = [](const Json& twcc, const char* reason) {
        StatsReports result{
            Json{{"id", "pair"}, {"type", "candidate-pair"}, {"gstTwccStats", twcc}},
            Json{{"id", "own-pair"}, {"type", "candidate-pair"}},
            Json{{"id", "video"},
                 {"type", "outbound-rtp"},
                 {"kind", "video"},
                 {"qualityLimitationReason", reason}},
            Json{{"id", "audio"}, {"type", "outbound-rtp"}, {"kind", "audio"}},
        };
        addLinkCongestion(result);
        return result;
    };
    const Json congested = Json::parse(
        R"({"bitrateSent":2964193,"bitrateRecv":921137,"packetsSent":97,"packetsRecv":17,"avgDeltaOfDelta":5128821})");
    const Json open = Json::parse(
        R"({"bitrateSent":1932899,"bitrateRecv":1959492,"packetsSent":55,"packetsRecv":55,"avgDeltaOfDelta":-66122})");

    StatsReports shaped = reports(congested, "none");
    EXPECT_EQ(shaped[0]["availableOutgoingBitrate"], 921137.0);
    EXPECT_EQ(shaped[1]["availableOutgoingBitrate"], 921137.0);
    EXPECT_EQ(shaped[2]["qualityLimitationReason"], "bandwidth");
    EXPECT_FALSE(shaped[3].contains("qualityLimitationReason"));

    shaped = reports(congested, "cpu");
    EXPECT_EQ(shaped[2]["qualityLimitationReason"], "cpu");
    EXPECT_TRUE(shaped[0].contains("availableOutgoingBitrate"));

    shaped = reports(open, "none");
    EXPECT_FALSE(shaped[0].contains("availableOutgoingBitrate"));
    EXPECT_FALSE(shaped[1].contains("availableOutgoingBitrate"));
    EXPECT_EQ(shaped[2]["qualityLimitationReason"], "none");
}

// Windows as webrtcbin reported them one after the other, 500 ms apart, on the deep-queue links of
// bench_quality_settle: at 1 Mbit/s a window holds one frame's packets, too few to tell alone.
TEST(LinkCongestion, TwoSmallWindowsTellAQueueThatAFramesBurstDoesNot) {
    struct Case {
        const char* name;
        TwccWindow earlier;
        TwccWindow later;
        std::optional<double> available;
    };
    const Case cases[] = {
        {"1 Mbit/s, a level above the link",
         {1136000, 936000, 9, 9, 1.69},
         {1065000, 937000, 11, 11, 1.16},
         (936000.0 * 9 + 937000.0 * 11) / 20},
        {"2 Mbit/s, full level above the link",
         {2381000, 1880000, 11, 11, 1.01},
         {2468000, 1876000, 12, 12, 1.16},
         (1880000.0 * 11 + 1876000.0 * 12) / 23},
        {"2 Mbit/s, bursts spread by the link",
         {1083000, 1014000, 15, 15, 0.66},
         {1078000, 991000, 15, 15, 0.85},
         std::nullopt},
        {"a queue in one window only",
         {2029000, 1872000, 13, 13, 0.36},
         {2124000, 1877000, 13, 13, 1.56},
         std::nullopt},
        {"2 Mbit/s, a level below the link",
         {1520000, 1493000, 13, 13, 0.105},
         {1491000, 1490000, 12, 12, -0.003},
         std::nullopt},
        {"1 Mbit/s, draining", {557000, 575000, 10, 10, -0.58}, {587000, 577000, 10, 10, 0.25}, std::nullopt},
        {"a still screen's few packets", {90000, 20000, 6, 2, 3.0}, {80000, 20000, 6, 2, 3.0}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto available = congestedAcross(c.earlier, c.later);
        ASSERT_EQ(available.has_value(), c.available.has_value()) << c.name;
        if (available) {
            EXPECT_NEAR(*available, *c.available, 1) << c.name;
        }
        // Alone, no window here tells.
        EXPECT_FALSE(congestedBitrate(c.earlier)) << c.name;
        EXPECT_FALSE(congestedBitrate(c.later)) << c.name;
    }
}

// Windows as webrtcbin reported them, with what the host sent on average over the 500 ms before.
TEST(LinkCongestion, SendingMoreThanTheLinkDeliversOfABurstIsAnOverrun) {
    struct Case {
        const char* name;
        TwccWindow window;
        double averageSent;
        std::optional<double> available;
    };
    const Case cases[] = {
        {"2 Mbit/s, a level above the link", {1935000, 1875000, 13, 13, 0.145}, 2500000, 1875000},
        {"1 Mbit/s, a level above the link", {1136000, 936000, 9, 9, 1.69}, 1100000, 936000},
        {"2 Mbit/s, held below the link", {1935000, 1875000, 13, 13, 0.145}, 1500000, std::nullopt},
        {"a burst not spread out", {1850000, 1874000, 13, 13, -0.09}, 2500000, std::nullopt},
        {"open link: a burst arrives as it left", {8527000, 8541000, 10, 10, -0.001}, 9500000, std::nullopt},
        {"open link, a little slower", {11430000, 11245000, 26, 26, 0.013}, 11000000, std::nullopt},
        {"too few packets to tell the link's rate", {1963000, 1872000, 4, 4, 0.2}, 2500000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overrunBitrate(c.window, c.averageSent), c.available) << c.name;
    }
}
