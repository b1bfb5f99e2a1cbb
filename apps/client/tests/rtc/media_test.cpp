#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>

#include "core/errors.h"

#include "corvane/testing/print_qstring.h"
#include "peer_pair.h"
#include "rtc/audio_sender.h"
#include "rtc/data_channel.h"
#include "rtc/remote_audio.h"
#include "rtc/remote_video.h"
#include "rtc/renegotiation.h"
#include "rtc/screen_capture.h"
#include "rtc/sdp_media.h"
#include "rtc/sdp_transport.h"
#include "rtc/sound_capture.h"
#include "rtc/video_renderer.h"
#include "rtc/video_sender.h"

using namespace corvane::rtc;
using corvane::rtc::testing::PeerPair;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

// The host shares the whole test screen (and, from the start, an audio sender without sound); the
// controller receives video and audio, as a session sets them up.
class MediaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::rtc::testing::ensureApplication(); }

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        pair.controller->addReceiveOnly(MediaKind::Video);
        pair.controller->addReceiveOnly(MediaKind::Audio);
        pair.controller->createDataChannel("corvane.control.v1");
        QObject::connect(pair.controller.get(), &PeerConnection::remoteVideo,
                         [this](RemoteVideo* video) { remoteVideo = video; });
        QObject::connect(pair.controller.get(), &PeerConnection::remoteAudio,
                         [this](RemoteAudio* audio) { remoteAudio = audio; });
        capture.start();
        QObject::connect(pair.host.get(), &PeerConnection::dataChannel, [this] { ++hostChannels; });
        videoSender = pair.host->addVideoSender();
        videoSender->setSource(&capture);
        audioSender = pair.host->addAudioSender();
    }

    PeerPair pair;
    ScreenCapture capture{CaptureTarget::display("screen", QRect())};
    VideoSender* videoSender = nullptr;
    AudioSender* audioSender = nullptr;
    RemoteVideo* remoteVideo = nullptr;
    RemoteAudio* remoteAudio = nullptr;
    int hostChannels = 0;

    // Connected, and the control channel reached the host: a renegotiation is possible.
    void negotiateAndConnect() {
        runTask(pair.negotiate());
        ASSERT_TRUE(waitUntil([&] { return pair.bothConnected() && hostChannels == 1; }));
    }
};

const nlohmann::ordered_json* reportOfType(const StatsReports& reports, const char* type, const char* kind) {
    for (const auto& report : reports) {
        if (report["type"] == type && report.value("kind", "") == kind) {
            return &report;
        }
    }
    return nullptr;
}

}  // namespace

TEST_F(MediaTest, TheControllerSeesTheHostsScreen) {
    runTask(pair.negotiate());
    // The host answers both sections send-only, sound or not.
    const auto answered = mediaSections(*pair.controller->remoteDescription());
    ASSERT_EQ(answered.size(), 3u);
    EXPECT_EQ(answered[0].direction, MediaDirection::SendOnly);
    EXPECT_EQ(answered[1].direction, MediaDirection::SendOnly);

    ASSERT_TRUE(waitUntil([&] { return remoteVideo != nullptr; }));
    VideoRenderer renderer;
    renderer.setSource(remoteVideo->frames());
    EXPECT_TRUE(renderer.streamAttached());
    ASSERT_TRUE(waitUntil([&] { return renderer.frameSize() == QSize(1920, 1080); }));
    EXPECT_FALSE(renderer.latestFrame().isNull());

    // The sender's parameters reach the encoder branch: half the size.
    videoSender->setParameters(SenderParameters{2'000'000, 15.0, 2.0});
    ASSERT_TRUE(waitUntil([&] { return renderer.frameSize() == QSize(960, 540); }));

    const StatsReports atController = runTask(pair.controller->stats());
    const auto* inbound = reportOfType(atController, "inbound-rtp", "video");
    ASSERT_NE(inbound, nullptr);
    EXPECT_GT((*inbound)["framesDecoded"].get<int>(), 0);
    EXPECT_EQ((*inbound)["frameWidth"], 960);
    const StatsReports atHost = runTask(pair.host->stats());
    const auto* outbound = reportOfType(atHost, "outbound-rtp", "video");
    ASSERT_NE(outbound, nullptr);
    EXPECT_EQ((*outbound)["frameHeight"], 540);
    EXPECT_TRUE(outbound->contains("mediaSourceId"));

    renderer.setSource(nullptr);
    EXPECT_FALSE(renderer.streamAttached());
    EXPECT_TRUE(renderer.latestFrame().isNull());
}

// A peer that puts its tracks in no stream (no a=msid) sends media the controller does not play,
// while the connection itself keeps running.
TEST_F(MediaTest, ATrackInNoStreamIsNotPlayed) {
    auto withoutStreams = [](QString sdp) {
        return sdp.remove(QRegularExpression(QStringLiteral("a=msid:[^\\r\\n]*\\r?\\n")));
    };
    runTask(pair.negotiate({}, withoutStreams));
    ASSERT_FALSE(pair.controller->remoteDescription()->contains(QLatin1String("a=msid:")));
    ASSERT_TRUE(waitUntil([&] {
        const StatsReports reports = runTask(pair.controller->stats());
        const auto* inbound = reportOfType(reports, "inbound-rtp", "video");
        return inbound != nullptr && inbound->value("packetsReceived", 0) > 0;
    }));
    EXPECT_EQ(remoteVideo, nullptr);
    EXPECT_EQ(remoteAudio, nullptr);
    EXPECT_TRUE(pair.bothConnected());
}

// The host of an unattended session answers before it may show its screen: the sender exists
// without a source, and the capture starts later without a renegotiation.
TEST_F(MediaTest, ASenderWithoutSourceStartsSendingWhenGivenOne) {
    videoSender->setSource(nullptr);
    negotiateAndConnect();
    EXPECT_FALSE(waitUntil([&] { return remoteVideo != nullptr; }, 500));
    videoSender->setSource(&capture);
    ASSERT_TRUE(waitUntil([&] { return remoteVideo != nullptr; }));
    VideoRenderer renderer;
    renderer.setSource(remoteVideo->frames());
    EXPECT_TRUE(waitUntil([&] { return renderer.frameSize() == QSize(1920, 1080); }));
}

TEST_F(MediaTest, SoundJoinsMidSessionByARenegotiationThatKeepsTheTransport) {
    negotiateAndConnect();
    ASSERT_TRUE(waitUntil([&] { return remoteVideo != nullptr; }));
    EXPECT_EQ(remoteAudio, nullptr);

    const bool server = !SoundCapture::computerSoundUnavailable();
    SoundCapture sound(server ? SoundCapture::Source::ComputerSound : SoundCapture::Source::TestTone);
    sound.start();
    audioSender->setSource(&sound);

    // The host offers over the control channel; nothing is applied before the answer is checked.
    const SessionDescription offer = runTask(pair.host->createOffer());
    EXPECT_TRUE(sameTransport(pair.controller->remoteDescription(), offer.sdp));
    const SessionDescription answer = runTask(answerRenegotiation(pair.controller.get(), offer.sdp));
    runTask(completeRenegotiation(pair.host.get(), offer, answer.sdp));

    ASSERT_TRUE(waitUntil([&] { return remoteAudio != nullptr && remoteAudio->decodedChunks() > 10; }));
    EXPECT_FALSE(remoteAudio->playing());
    remoteAudio->setPlaying(true);
    EXPECT_TRUE(remoteAudio->playing());
    EXPECT_TRUE(pair.bothConnected());
}

TEST_F(MediaTest, ARenegotiationThatWouldChangeTheTransportIsRefusedUnapplied) {
    negotiateAndConnect();
    const SessionDescription offer = runTask(pair.host->createOffer());
    const QString moved =
        QString(offer.sdp).replace(QRegularExpression("a=ice-ufrag:[^\r\n]*"), "a=ice-ufrag:other");
    const QString before = *pair.controller->remoteDescription();
    try {
        runTask(answerRenegotiation(pair.controller.get(), moved));
        FAIL() << "an offer with other ICE credentials was applied";
    } catch (const corvane::StateError& error) {
        EXPECT_STREQ(error.what(), "This offer would change the connection.");
    }
    EXPECT_EQ(*pair.controller->remoteDescription(), before);

    // The host's side: an answer that would move the transport leaves its offer unapplied, so a
    // later, proper round still works.
    const SessionDescription answer = runTask(answerRenegotiation(pair.controller.get(), offer.sdp));
    const QString forged =
        QString(answer.sdp).replace(QRegularExpression("a=ice-pwd:[^\r\n]*"), "a=ice-pwd:other");
    EXPECT_THROW(runTask(completeRenegotiation(pair.host.get(), offer, forged)), corvane::StateError);
    runTask(completeRenegotiation(pair.host.get(), offer, answer.sdp));
    EXPECT_TRUE(pair.bothConnected());
}
