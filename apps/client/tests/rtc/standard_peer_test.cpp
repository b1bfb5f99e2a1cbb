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
#include "video_payloads.h"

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

// The a=fmtp parameters of a payload type, empty when it has none.
QString fmtpOf(const QString& sdp, const QString& payload) {
    const QString prefix = "a=fmtp:" + payload + u' ';
    for (const QString& line : sdp.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size());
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

// The host answers the first codec of the offer it can send: the standard offer as a browser
// writes it with its video payloads cut down or reordered, as other peers offer them.
TEST_F(StandardPeerTest, TheHostAnswersTheFirstVideoCodecItCanSend) {
    struct Case {
        const char* name;
        QString payloads;    // the offer's video payloads, in order; empty: as the fixture has them
        QString answered;    // the answer's video payloads; empty: the host sends no video
        QString parameters;  // the answer's a=fmtp of that payload, when it has one
    };
    const QString constrainedBaseline =
        "packetization-mode=1;level-asymmetry-allowed=1;profile-level-id=42e01f";
    const std::vector<Case> cases = {
        {"as the fixture lists them, VP8 first", QString(), "96", QString()},
        {"VP8 alone", "96 97", "96", QString()},
        {"H.264 constrained baseline first, then VP8", "106 107 96 97", "106", constrainedBaseline},
        {"H.264 baseline alone", "102 103", "102",
         "packetization-mode=1;level-asymmetry-allowed=1;profile-level-id=42001f"},
        {"H.264 in packetization mode 0 first, then mode 1", "108 106", "106", constrainedBaseline},
        {"H.264 main first, then VP8", "127 125 96 97", "96", QString()},
        {"H.264 main alone", "127 125", QString(), QString()},
        {"H.264 in packetization mode 0 alone", "104 105", QString(), QString()},
    };
    const QString fixture = standardSdp("standard_offer.sdp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString offer =
            c.payloads.isEmpty() ? fixture : corvane::rtc::testing::withVideoPayloads(fixture, c.payloads);
        PeerConnection host(PeerConfiguration{});
        host.addVideoSender();
        host.addAudioSender();
        runTask(host.setRemoteDescription({SessionDescription::Type::Offer, offer}));
        const SessionDescription answer = runTask(host.createAnswer());
        runTask(host.setLocalDescription(answer));
        const std::vector<MediaSection> sections = mediaSections(answer.sdp);
        ASSERT_EQ(sections.size(), 3u);
        if (c.answered.isEmpty()) {
            EXPECT_NE(sections[0].direction, MediaDirection::SendOnly) << answer.sdp.toStdString();
            continue;
        }
        EXPECT_EQ(sections[0].direction, MediaDirection::SendOnly);
        EXPECT_EQ(payloadsOf(answer.sdp, "video"), c.answered) << answer.sdp.toStdString();
        EXPECT_EQ(fmtpOf(answer.sdp, c.answered), c.parameters);
    }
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
