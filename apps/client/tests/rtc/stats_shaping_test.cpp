#include <gtest/gtest.h>

#include <gst/gst.h>
#include <gst/webrtc/webrtc.h>

#include "corvane/testing/print_qstring.h"
#include "rtc/connection_route.h"
#include "rtc/gst_runtime.h"
#include "rtc/stats_shaping.h"

using namespace corvane::rtc;
using Json = nlohmann::ordered_json;

namespace {

// Trimmed from a real "get-stats" reply of webrtcbin 1.22 on the sending side: the local candidate
// (id "…local…") is labelled "remote-candidate" and vice versa, and the video stream's RTP reports
// claim "kind" audio.
const char* const kSenderReports[] = {
    "remote-candidate, type=(GstWebRTCStatsType)remote-candidate, timestamp=(double)4556886.767, "
    "id=(string)ice-candidate-local_1, address=(string)127.0.0.2, port=(uint)49462, "
    "candidate-type=(string)relay, "
    "relay-protocol=(string)udp",
    "local-candidate, type=(GstWebRTCStatsType)local-candidate, timestamp=(double)4556886.767, "
    "id=(string)ice-candidate-remote_1, candidate-type=(string)host, relay-protocol=(string)none",
    "candidate-pair, type=(GstWebRTCStatsType)candidate-pair, timestamp=(double)4556886.767, "
    "id=(string)ice-candidate-pair_0, local-candidate-id=(string)ice-candidate-local_1, "
    "remote-candidate-id=(string)ice-candidate-remote_1",
    "transport, type=(GstWebRTCStatsType)transport, timestamp=(double)4556886.767, "
    "id=(string)transport-stats_0, "
    "selected-candidate-pair-id=(string)ice-candidate-pair_0",
    "outbound-rtp, type=(GstWebRTCStatsType)outbound-rtp, timestamp=(double)4556886.767, "
    "id=(string)rtp-outbound-stream-stats_57465286, ssrc=(uint)57465286, kind=(string)audio, "
    "bytes-sent=(guint64)89819",
    "remote-inbound-rtp, type=(GstWebRTCStatsType)remote-inbound-rtp, timestamp=(double)4556886.767, "
    "id=(string)rtp-remote-inbound-stream-stats_57465286, ssrc=(uint)57465286, kind=(string)audio, "
    "packets-lost=(gint64)-1, fraction-lost=(double)0.25",
};

StatsReports senderReports() {
    ensureGstreamer();
    g_type_class_unref(g_type_class_ref(GST_TYPE_WEBRTC_STATS_TYPE));
    GstStructure* stats = gst_structure_new_empty("application/x-webrtc-stats");
    for (const char* text : kSenderReports) {
        GstStructure* report = gst_structure_from_string(text, nullptr);
        EXPECT_NE(report, nullptr) << text;
        if (gst_structure_has_name(report, "outbound-rtp")) {
            GstStructure* source = gst_structure_new("application/x-rtp-source-stats", "is-sender",
                                                     G_TYPE_BOOLEAN, TRUE, nullptr);
            gst_structure_set(report, "gst-rtpsource-stats", GST_TYPE_STRUCTURE, source, nullptr);
            gst_structure_free(source);
        }
        gst_structure_set(stats, gst_structure_get_string(report, "id"), GST_TYPE_STRUCTURE, report, nullptr);
        gst_structure_free(report);
    }
    StatsReports reports = shapeStats(stats);
    gst_structure_free(stats);
    return reports;
}

const Json& reportWithId(const StatsReports& reports, const std::string& id) {
    for (const Json& report : reports) {
        if (report["id"] == id) {
            return report;
        }
    }
    static const Json none;
    ADD_FAILURE() << "no report " << id;
    return none;
}

}  // namespace

TEST(StatsShaping, CamelCasesDashNames) {
    EXPECT_EQ(camelCase("selected-candidate-pair-id"), "selectedCandidatePairId");
    EXPECT_EQ(camelCase("gst-rtpsource-stats"), "gstRtpsourceStats");
    EXPECT_EQ(camelCase("ssrc"), "ssrc");
    EXPECT_EQ(camelCase("-leading"), "leading");
}

TEST(StatsShaping, GivesW3cShapedReportsWithCandidatesLabelledByThePair) {
    const StatsReports reports = senderReports();
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reportWithId(reports, "ice-candidate-local_1")["type"], "local-candidate");
    EXPECT_EQ(reportWithId(reports, "ice-candidate-remote_1")["type"], "remote-candidate");
    EXPECT_FALSE(reportWithId(reports, "ice-candidate-remote_1").contains("relayProtocol"));
    const Json& outbound = reportWithId(reports, "rtp-outbound-stream-stats_57465286");
    EXPECT_EQ(outbound["type"], "outbound-rtp");
    EXPECT_EQ(outbound["timestamp"], 4556886.767);
    EXPECT_TRUE(outbound["bytesSent"].is_number_unsigned());
    EXPECT_EQ(outbound["bytesSent"], 89819);
    EXPECT_EQ(outbound["gstRtpsourceStats"]["isSender"], true);
    EXPECT_EQ(reportWithId(reports, "rtp-remote-inbound-stream-stats_57465286")["packetsLost"], -1);

    const auto route = selectedRoute(reports);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->toString(), "local=relay remote=host relayProtocol=udp");
    EXPECT_EQ(route->label(), "Relayed (TURN)");
}

TEST(StatsShaping, OwnFiguresCorrectKindAndFillTheGaps) {
    StatsReports reports = senderReports();
    StreamFigures video{57465286, MediaKind::Video, true,         QString("screen-track"), 29.5, 1920, 1080,
                        300u,     std::nullopt,     std::nullopt, std::string("cpu")};
    video.sourceFramesPerSecond = 30;
    video.sourceFrames = 310u;
    addStreamFigures(reports, {video, StreamFigures{99, MediaKind::Audio, false}});
    const Json& outbound = reportWithId(reports, "rtp-outbound-stream-stats_57465286");
    EXPECT_EQ(outbound["kind"], "video");
    EXPECT_EQ(outbound["framesPerSecond"], 29.5);
    EXPECT_EQ(outbound["frameWidth"], 1920);
    EXPECT_EQ(outbound["frameHeight"], 1080);
    EXPECT_EQ(outbound["framesEncoded"], 300);
    EXPECT_FALSE(outbound.contains("freezeCount"));
    EXPECT_EQ(outbound["mediaSourceId"], "media-source-57465286");
    EXPECT_EQ(outbound["qualityLimitationReason"], "cpu");
    const Json& mirror = reportWithId(reports, "rtp-remote-inbound-stream-stats_57465286");
    EXPECT_EQ(mirror["kind"], "video");
    EXPECT_FALSE(mirror.contains("framesPerSecond"));
    EXPECT_FALSE(mirror.contains("qualityLimitationReason"));
    const Json& source = reportWithId(reports, "media-source-57465286");
    EXPECT_EQ(source["type"], "media-source");
    EXPECT_EQ(source["trackIdentifier"], "screen-track");
    EXPECT_EQ(source["kind"], "video");
    EXPECT_EQ(source["framesPerSecond"], 30);
    EXPECT_EQ(source["frames"], 310);
}

namespace {

const QByteArray kCertificatePem =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBgjCCASmgAwIBAgIUT9yrbrHGSDvryeSdhDzC4IlpuHUwCgYIKoZIzj0EAwIw\n"
    "FzEVMBMGA1UEAwwMY29ydmFuZS10ZXN0MB4XDTI2MTIxNDExMTYxMFoXDTM2MTIx\n"
    "MTExMTYxMFowFzEVMBMGA1UEAwwMY29ydmFuZS10ZXN0MFkwEwYHKoZIzj0CAQYI\n"
    "KoZIzj0DAQcDQgAExqStrtIzlm7IzXkHvjPn22TnFCoEcb/OzTTGpXGsto4gwn92\n"
    "4E/GojQ6Iynx01uELmnQMIBsKXXDEtNw2/lnwqNTMFEwHQYDVR0OBBYEFPhyDLfj\n"
    "66p6tTir4cyiYNnpVpLhMB8GA1UdIwQYMBaAFPhyDLfj66p6tTir4cyiYNnpVpLh\n"
    "MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZIzj0EAwIDRwAwRAIgYHYfm3GDRj/jcxvb\n"
    "81DNSxYkF0TabN2rW8A6p2WYPDQCIDmVrX+YR1+2dj1n2rYU+AMErF7WJTw19uRA\n"
    "+1QzqWP/\n"
    "-----END CERTIFICATE-----\n";

}  // namespace

TEST(StatsShaping, CertificatesCarryTheirFingerprints) {
    StatsReports reports = senderReports();
    addCertificateStats(reports, kCertificatePem, QByteArray("garbage"));
    const Json& local = reportWithId(reports, "certificate-local");
    EXPECT_EQ(local["type"], "certificate");
    EXPECT_EQ(local["fingerprintAlgorithm"], "sha-256");
    EXPECT_EQ(
        local["fingerprint"],
        "11:DE:75:70:CF:C8:AF:94:91:11:B8:D3:A1:8A:62:22:07:DD:F0:0A:BE:3B:30:6B:9C:89:BC:65:DA:32:3B:B9");
    EXPECT_TRUE(local["base64Certificate"].get<std::string>().starts_with("MIIBgjCCASmgAwIBAgIU"));
    const Json& transport = reportWithId(reports, "transport-stats_0");
    EXPECT_EQ(transport["localCertificateId"], "certificate-local");
    EXPECT_FALSE(transport.contains("remoteCertificateId"));
}

TEST(StatsShaping, ASideWithoutMediaGetsTheTransportItsCertificatesBelongTo) {
    // webrtcbin reports no transport on the controller, which only receives.
    StatsReports reports;
    addCertificateStats(reports, kCertificatePem, kCertificatePem);
    const Json& transport = reportWithId(reports, "transport-dtls");
    EXPECT_EQ(transport["type"], "transport");
    EXPECT_EQ(transport["localCertificateId"], "certificate-local");
    EXPECT_EQ(transport["remoteCertificateId"], "certificate-remote");
}

TEST(StatsShaping, TheTransportsSelectedPairFillsInBeforeMediaFlows) {
    const SelectedPair pair{CandidateInfo{"127.0.0.1", 50000, "relay", "udp", "tcp", 5},
                            CandidateInfo{"127.0.0.2", 40000, "host", "udp", "", 7}};
    // Without RTP webrtcbin reports no candidates: the transport's pair is the route.
    StatsReports bare = {Json{{"id", "peer-connection-stats"}, {"type", "peer-connection"}}};
    addSelectedPair(bare, pair);
    const auto route = selectedRoute(bare);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->toString(), "local=relay remote=host relayProtocol=tcp");
    EXPECT_EQ(reportWithId(bare, "ice-selected-local")["port"], 50000);

    // Where webrtcbin names a selected pair itself, that one stands.
    StatsReports reports = senderReports();
    const std::size_t before = reports.size();
    addSelectedPair(reports, pair);
    EXPECT_EQ(reports.size(), before);
}
