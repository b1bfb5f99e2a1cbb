// Descriptions of a standard WebRTC peer, at their ordinary size and shape, taken by this system's
// peer connection in either role and read by its SDP checks.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "peer_pair.h"
#include "rtc/data_channel.h"
#include "rtc/rtc_error.h"
#include "rtc/sdp_media.h"
#include "rtc/sdp_transport.h"
#include "standard_sdp.h"

using namespace corvane::rtc;
using corvane::rtc::testing::standardSdp;
using corvane::testing::runTask;

namespace {

class StandardPeerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::rtc::testing::ensureApplication(); }
};

// The payload types an m-line lists.
QString payloadsOf(const QString& sdp, const QString& media) {
    for (const QString& line : sdp.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("m=") + media + u' ')) {
            return line.section(u' ', 3);
        }
    }
    return QString();
}

}  // namespace

namespace corvane::rtc {
void PrintTo(const MediaSection& section, std::ostream* out) {
    *out << "{kind " << static_cast<int>(section.kind) << ", mid " << section.mid.toStdString()
         << ", direction " << static_cast<int>(section.direction) << ", stream "
         << section.streamId.value_or("none").toStdString() << "}";
}
}  // namespace corvane::rtc

TEST_F(StandardPeerTest, TheHostAnswersAStandardOfferWithItsTracksInOneStream) {
    const QString offer = standardSdp("standard_offer.sdp");
    // Larger than the 4 KiB a text member may usually have, well within 64 KiB.
    ASSERT_GT(offer.size(), 6000);
    ASSERT_LE(offer.size(), 65536);
    const TransportSummary transport = transportOf(offer);
    ASSERT_FALSE(transport.error) << transport.error->toStdString();
    EXPECT_EQ(transport.bundle, "BUNDLE 0 1 2");
    ASSERT_EQ(transport.sections.size(), 3u);
    EXPECT_EQ(transport.sections[2].ufrag, "Qm7x");
    EXPECT_TRUE(sameTransport(offer, offer));

    PeerConnection host(PeerConfiguration{});
    host.addVideoSender();
    host.addAudioSender();
    runTask(host.setRemoteDescription({SessionDescription::Type::Offer, offer}));
    const SessionDescription answer = runTask(host.createAnswer());
    runTask(host.setLocalDescription(answer));

    // VP8 and Opus out of everything offered; the data section answered too.
    EXPECT_EQ(payloadsOf(answer.sdp, "video"), "96");
    EXPECT_EQ(payloadsOf(answer.sdp, "audio"), "111");
    // Transport-wide congestion control on the video, under the offer's id.
    EXPECT_EQ(transportCcExtension(answer.sdp, 0), 4);
    const std::vector<MediaSection> sections = mediaSections(answer.sdp);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0],
              (MediaSection{MediaKind::Video, "0", MediaDirection::SendOnly, host.localStreamId()}));
    EXPECT_EQ(sections[1],
              (MediaSection{MediaKind::Audio, "1", MediaDirection::SendOnly, host.localStreamId()}));
    EXPECT_EQ(sections[2].kind, MediaKind::Application);
    EXPECT_FALSE(host.localStreamId().isEmpty());
    // The engine took the answer as it was sent, stream and all, and the offer with its candidates.
    EXPECT_EQ(mediaSections(host.localDescription().value_or(QString())), sections);
    EXPECT_EQ(host.remoteDescription().value_or(QString()).count(QStringLiteral("a=candidate:")), 20);
}

TEST_F(StandardPeerTest, TheControllerTakesAStandardAnswer) {
    const QString answer = standardSdp("standard_answer.sdp");
    ASSERT_GT(answer.size(), 4096);
    ASSERT_FALSE(transportOf(answer).error);

    PeerConnection controller(PeerConfiguration{});
    controller.addReceiveOnly(MediaKind::Video);
    controller.addReceiveOnly(MediaKind::Audio);
    controller.createDataChannel("corvane.control.v1");
    controller.createDataChannel("corvane.files.v1");
    const SessionDescription offer = runTask(controller.createOffer());
    runTask(controller.setLocalDescription(offer));
    // The fixture answers exactly this offer's sections.
    std::vector<QString> mids;
    for (const MediaSection& section : mediaSections(offer.sdp)) {
        mids.push_back(section.mid);
    }
    ASSERT_EQ(mids, (std::vector<QString>{"video0", "audio1", "application2"}));

    runTask(controller.setRemoteDescription({SessionDescription::Type::Answer, answer}));
    const QString applied = controller.remoteDescription().value_or(QString());
    EXPECT_TRUE(sameTransport(answer, applied));
    const std::vector<MediaSection> sections = mediaSections(applied);
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].streamId, "6d0b7f3e-2a91-4c58-9e17-b4f2a8c05d63");
    EXPECT_EQ(sections[1].streamId, sections[0].streamId);
    EXPECT_EQ(applied.count(QStringLiteral("a=candidate:")), 20);
}

TEST_F(StandardPeerTest, AnEmptyDescriptionIsRefusedWithoutUpsettingTheParser) {
    // What a description over the limit is read as.
    int criticals = 0;
    const guint handler = g_log_set_handler(
        "GStreamer-SDP", G_LOG_LEVEL_CRITICAL,
        [](const gchar*, GLogLevelFlags, const gchar*, gpointer count) { ++*static_cast<int*>(count); },
        &criticals);
    PeerConnection host(PeerConfiguration{});
    EXPECT_THROW(runTask(host.setRemoteDescription({SessionDescription::Type::Offer, QString()})), RtcError);
    g_log_remove_handler("GStreamer-SDP", handler);
    EXPECT_EQ(criticals, 0);
}
