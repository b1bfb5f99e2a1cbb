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
    EXPECT_NEAR(window->delayGrowthMs, 5.128821, 1e-9);
    for (const char* key : {"bitrateSent", "bitrateRecv", "avgDeltaOfDelta"}) {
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
        {"open link", {1932899, 1959492, -0.066}, std::nullopt},
        {"open link, a frame's burst", {13285700, 13429870, -0.008}, std::nullopt},
        {"queue building", {2964193, 921137, 5.13}, 921137},
        {"queue full", {9233943, 922564, 10.0}, 922564},
        // Fed back every 50 ms: the last message holds five packets, the window some three hundred.
        {"queue building, fed back often", {8822899, 915957, 9.14}, 915957},
        {"delay growing, all delivered so far", {1200000, 1100000, 0.9}, 1100000},
        {"delivered a little short", {1200000, 1000000, 0.1}, std::nullopt},
        {"delivered well short", {1200000, 900000, 0.1}, 900000},
        {"a still screen's few packets", {90000, 20000, 3.0}, std::nullopt},
        {"a window of fewer than ten packets", {300000, 100000, 2.0}, std::nullopt},
        {"nothing delivered yet", {2000000, 0, 0.0}, std::nullopt},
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
