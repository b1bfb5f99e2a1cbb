// Reading statistics for the quality loop: which reports count, how totals become rates and
// deltas, and what is left absent when a figure is missing. The reports are shaped as a standard
// engine gives them and as our webrtcbin layer does (no available bitrate; a limitation reason only
// from our own encoder's figures).
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "quality/quality_stats.h"

using namespace corvane;
using J = nlohmann::ordered_json;

namespace {

// A standard engine's sending side, trimmed: two video streams (the busier counts), an audio one,
// the remote side's report for the busier video, and the selected pair.
rtc::StatsReports standardSender(double bytesSent, double packetsSent, double packetsLost,
                                 std::optional<double> fractionLost) {
    J remote = {{"id", "RI1"},      {"type", "remote-inbound-rtp"}, {"kind", "video"},
                {"localId", "OT1"}, {"packetsLost", packetsLost},   {"roundTripTime", 0.042}};
    if (fractionLost) {
        remote["fractionLost"] = *fractionLost;
    }
    return {
        {{"id", "OT0"}, {"type", "outbound-rtp"}, {"kind", "video"}, {"bytesSent", 10}},
        {{"id", "OT1"},
         {"type", "outbound-rtp"},
         {"kind", "video"},
         {"mediaSourceId", "SV1"},
         {"bytesSent", bytesSent},
         {"packetsSent", packetsSent},
         {"qualityLimitationReason", "bandwidth"},
         {"framesPerSecond", 29.7},
         {"frameWidth", 1920},
         {"frameHeight", 1080}},
        {{"id", "OTA"}, {"type", "outbound-rtp"}, {"kind", "audio"}, {"bytesSent", 1e9}},
        {{"id", "SV0"}, {"type", "media-source"}, {"kind", "video"}, {"framesPerSecond", 5}},
        {{"id", "SV1"},
         {"type", "media-source"},
         {"kind", "video"},
         {"framesPerSecond", 30},
         {"frames", 900}},
        {{"id", "RI0"},
         {"type", "remote-inbound-rtp"},
         {"kind", "video"},
         {"localId", "OT0"},
         {"fractionLost", 0.9}},
        remote,
        {{"id", "CP1"},
         {"type", "candidate-pair"},
         {"currentRoundTripTime", 0.5},
         {"availableOutgoingBitrate", 2345678}},
        {{"id", "T1"}, {"type", "transport"}, {"selectedCandidatePairId", "CP1"}},
    };
}

}  // namespace

TEST(SenderSample, TheBusiestVideoStreamAndItsRemoteReportMakeTheSample) {
    const auto [first, none] =
        senderQualitySample(standardSender(100000, 1000, 5, 0.25), std::nullopt, 10000);
    EXPECT_EQ(none.loss, 0.25);
    EXPECT_EQ(none.rttMs, 42);
    EXPECT_EQ(none.availableKbps, 2346);
    EXPECT_EQ(none.sentKbps, std::nullopt);  // no earlier reading
    EXPECT_EQ(none.limitation, "bandwidth");
    EXPECT_EQ(none.fps, 29.7);
    EXPECT_EQ(none.sourceFps, 30);  // its own source's
    EXPECT_EQ(none.width, 1920);

    // Two seconds later: 500 kB more is 2000 kbit/s; without a fraction the packets tell the loss.
    const auto [second, sample] =
        senderQualitySample(standardSender(600000, 2000, 55, std::nullopt), first, 12000);
    EXPECT_EQ(sample.sentKbps, 2000);
    EXPECT_EQ(sample.loss, 0.05);
    EXPECT_EQ(second.values.value("bytesSent"), 600000);

    // Counters that ran back (a new stream) give no loss and no negative rate.
    const auto [third, reset] = senderQualitySample(standardSender(1000, 10, 0, std::nullopt), second, 14000);
    EXPECT_EQ(reset.loss, std::nullopt);
    EXPECT_EQ(reset.sentKbps, 0);
}

TEST(SenderSample, OurOwnStatisticsLeaveTheMissingFiguresAbsent) {
    // As our webrtcbin layer reports before the encoder's own figures are in: RTCP's remote report,
    // the nominated pair, no limitation reason and no available bitrate.
    const rtc::StatsReports ours = {
        {{"id", "rtp-outbound-stream-stats_1"},
         {"type", "outbound-rtp"},
         {"kind", "video"},
         {"bytesSent", 5000}},
        {{"id", "rtp-remote-inbound-stream-stats_1"},
         {"type", "remote-inbound-rtp"},
         {"kind", "video"},
         {"packetsLost", -1},
         {"fractionLost", 1.5}},
        {{"id", "ice-candidate-pair_0"},
         {"type", "candidate-pair"},
         {"nominated", true},
         {"state", "succeeded"},
         {"currentRoundTripTime", 0.0304}},
    };
    const auto [counters, sample] = senderQualitySample(ours, std::nullopt, 0);
    EXPECT_EQ(sample.loss, 1.0);  // clamped
    EXPECT_EQ(sample.rttMs, 30);
    EXPECT_EQ(sample.availableKbps, std::nullopt);
    EXPECT_EQ(sample.limitation, std::nullopt);
    EXPECT_EQ(sample.fps, std::nullopt);
    EXPECT_EQ(sample.sourceFps, std::nullopt);
    EXPECT_EQ(counters.values.value("packetsSent"), std::nullopt);
}

TEST(ReceiverSample, FreezesAndDropsAreCountedSinceTheLastLook) {
    const auto inbound = [](double bytes, double freezes, double dropped) {
        return rtc::StatsReports{
            {{"id", "IA"}, {"type", "inbound-rtp"}, {"kind", "audio"}, {"bytesReceived", 1e9}},
            {{"id", "IV"},
             {"type", "inbound-rtp"},
             {"mediaType", "video"},
             {"bytesReceived", bytes},
             {"freezeCount", freezes},
             {"framesDropped", dropped},
             {"frameWidth", 1280},
             {"frameHeight", 720},
             {"framesPerSecond", 14.6}},
        };
    };
    const auto [first, start] = receiverQualitySample(inbound(100, 1, 5), std::nullopt, 0);
    EXPECT_EQ(start.freezes, 0);
    EXPECT_EQ(start.dropped, 0);
    EXPECT_EQ(start.width, 1280);
    EXPECT_EQ(start.fps, 14.6);
    const auto [second, later] = receiverQualitySample(inbound(200, 3, 9), first, 2000);
    EXPECT_EQ(later.freezes, 2);
    EXPECT_EQ(later.dropped, 4);
    const auto [third, back] = receiverQualitySample(inbound(300, 0, 0), second, 4000);
    EXPECT_EQ(back.freezes, 0);
    EXPECT_EQ(back.dropped, 0);
    const auto [fourth, empty] = receiverQualitySample({}, third, 6000);
    EXPECT_EQ(empty.width, std::nullopt);
    EXPECT_EQ(empty.freezes, 0);
}
