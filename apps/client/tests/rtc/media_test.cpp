#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <array>
#include <atomic>
#include <chrono>
#include <thread>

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
#include "rtc/video_codec.h"
#include "rtc/video_codec_elements.h"
#include "rtc/video_renderer.h"
#include "rtc/video_sender.h"
#include "rtc/warm_video_encoder.h"
#include "video_payloads.h"

// Xlib's macros clash with Qt's names: after every other header.
#include "support/screen_colour.h"

using namespace corvane::rtc;
using corvane::rtc::testing::PeerPair;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

// The host shares the whole test screen (and, from the start, an audio sender without sound); the
// controller receives video and audio, as a session sets them up.
class MediaTest : public ::testing::Test {
protected:
    MediaTest() : MediaTest(ScreenCaptureOptions{}) {}
    explicit MediaTest(const ScreenCaptureOptions& options)
        : capture(CaptureTarget::display("screen", QRect()), options) {}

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
    ScreenCapture capture;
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

// A still screen is never read again while a test of this fixture waits: what reaches the
// controller came from the changes and the first picture alone.
class StillScreenMediaTest : public MediaTest {
protected:
    static constexpr int kPatience = 30000;
    static ScreenCaptureOptions stillForAnHour() {
        ScreenCaptureOptions options;
        options.refreshMs = 3600 * 1000;
        return options;
    }
    StillScreenMediaTest() : MediaTest(stillForAnHour()) {}
};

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

// The host's video carries transport-wide congestion control when the controller offers it (as
// this controller does), and the controller's feedback reaches the host's statistics; a peer that
// does not offer it gets the video as before, without.
TEST_F(MediaTest, TransportCcIsNegotiatedOnTheVideoWhenOfferedAndFedBack) {
    struct Case {
        const char* name;
        bool offered;
    };
    const QRegularExpression transportCc(QStringLiteral(
        "a=(extmap:[0-9]+ [^\\r\\n]*transport-wide-cc|rtcp-fb:[^\\r\\n]*transport-cc)[^\\r\\n]*\\r?\\n"));
    for (const Case& c : {Case{"offered", true}, Case{"not offered", false}}) {
        SCOPED_TRACE(c.name);
        PeerPair fresh;
        fresh.controller->addReceiveOnly(MediaKind::Video);
        fresh.controller->addReceiveOnly(MediaKind::Audio);
        RemoteVideo* received = nullptr;
        QObject::connect(fresh.controller.get(), &PeerConnection::remoteVideo,
                         [&](RemoteVideo* video) { received = video; });
        VideoSender* sender = fresh.host->addVideoSender();
        sender->setSource(&capture);
        fresh.host->addAudioSender();
        QString offered;
        runTask(fresh.negotiate([&](QString offer) {
            offered = c.offered ? offer : offer.remove(transportCc);
            return offered;
        }));
        const QString offer = *fresh.controller->localDescription();
        const QString answer = *fresh.controller->remoteDescription();
        EXPECT_TRUE(transportCcExtension(offer, 0).has_value());
        EXPECT_EQ(transportCcExtension(offered, 0).has_value(), c.offered);
        EXPECT_EQ(transportCcExtension(answer, 0), transportCcExtension(offered, 0)) << answer.toStdString();
        ASSERT_TRUE(waitUntil([&] { return received != nullptr; }));
        VideoRenderer renderer;
        renderer.setSource(received->frames());
        ASSERT_TRUE(waitUntil([&] { return renderer.frameSize() == QSize(1920, 1080); }));
        const auto fedBack = [&] {
            for (const auto& report : runTask(fresh.host->stats())) {
                if (report["type"] == "candidate-pair" && report.contains("gstTwccStats") &&
                    report["gstTwccStats"].value("packetsRecv", 0) > 0) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_EQ(waitUntil(fedBack, c.offered ? 10000 : 2000), c.offered);
        sender->setSource(nullptr);
        runTask(fresh.controller->close());
        runTask(fresh.host->close());
    }
}

// The host sends the first codec of the offer it can, and the controller decodes it: what this
// controller offers, a peer offering VP8 alone (the host replaces the encoder it set up) and one
// offering H.264 alone.
TEST_F(MediaTest, FramesArriveInTheFirstCodecOfTheOfferTheHostCanSend) {
    struct Case {
        const char* name;
        QString payloads;  // the video payloads left in the offer; empty: all
        VideoCodec sent;
    };
    const std::vector<Case> cases = {
        {"as this controller offers", QString(), kReceivedVideoCodecs[0]},
        {"VP8 alone", QString::number(offeredPayloadType(VideoCodec::Vp8)), VideoCodec::Vp8},
        {"H.264 alone", QString::number(offeredPayloadType(VideoCodec::H264)), VideoCodec::H264},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeerPair fresh;
        fresh.controller->addReceiveOnly(MediaKind::Video);
        RemoteVideo* received = nullptr;
        QObject::connect(fresh.controller.get(), &PeerConnection::remoteVideo,
                         [&](RemoteVideo* video) { received = video; });
        VideoSender* sender = fresh.host->addVideoSender();
        sender->setSource(&capture);
        runTask(fresh.negotiate([&](QString offer) {
            return c.payloads.isEmpty() ? offer : corvane::rtc::testing::withVideoPayloads(offer, c.payloads);
        }));
        const QString answer = *fresh.controller->remoteDescription();
        EXPECT_EQ(sendableVideoFormat(answer, 0), (VideoFormat{c.sent, offeredPayloadType(c.sent)}))
            << answer.toStdString();
        EXPECT_EQ(sender->codec(), c.sent);
        ASSERT_TRUE(waitUntil([&] { return received != nullptr; }));
        VideoRenderer renderer;
        renderer.setSource(received->frames());
        ASSERT_TRUE(waitUntil([&] { return renderer.frameSize() == QSize(1920, 1080); }));
        EXPECT_FALSE(renderer.latestFrame().isNull());
        sender->setSource(nullptr);
        runTask(fresh.controller->close());
        runTask(fresh.host->close());
    }
}

// A still screen's reader sends a picture again only after a long pause; the first picture of a
// connection, or of a source given later, must not wait for it. Here that pause outlasts every wait
// of the test, so a picture that arrives at all did not wait for it.
TEST_F(StillScreenMediaTest, TheFirstPictureOfAStillScreenDoesNotWaitForItsRefresh) {
    struct Case {
        const char* name;
        bool sourceLater;
    };
    for (const Case& c : {Case{"connecting", false}, Case{"a source given later", true}}) {
        SCOPED_TRACE(c.name);
        PeerPair fresh;
        fresh.controller->addReceiveOnly(MediaKind::Video);
        fresh.controller->addReceiveOnly(MediaKind::Audio);
        RemoteVideo* received = nullptr;
        QObject::connect(fresh.controller.get(), &PeerConnection::remoteVideo,
                         [&](RemoteVideo* video) { received = video; });
        VideoSender* sender = fresh.host->addVideoSender();
        fresh.host->addAudioSender();
        if (c.sourceLater) {
            runTask(fresh.negotiate());
            ASSERT_TRUE(waitUntil([&] { return fresh.bothConnected(); }, kPatience));
            sender->setSource(&capture);
        } else {
            sender->setSource(&capture);
            runTask(fresh.negotiate());
        }
        ASSERT_TRUE(waitUntil([&] { return received != nullptr; }, kPatience));

        VideoRenderer renderer;
        renderer.setSource(received->frames());
        EXPECT_TRUE(waitUntil([&] { return renderer.frameSize().isValid(); }, kPatience));
        sender->setSource(nullptr);
        runTask(fresh.controller->close());
        runTask(fresh.host->close());
    }
}

// The host sets its encoder up while its person is asked about a request, on a black picture; the
// session's sender takes it over. The controller's first picture is the screen, never that black
// one, whether the encoder was set up for the screen's size or, the person having chosen something
// else, for another (it sets itself up again for the screen then).
TEST_F(MediaTest, ASenderTakesOverAnEncoderSetUpAheadAndTheFirstPictureIsTheScreen) {
    corvane::testing::ScreenPainter painter;
    const QRgb colour = qRgb(40, 160, 220);
    ASSERT_TRUE(painter.paint(colour));
    struct Case {
        const char* name;
        QSize setUpFor;
    };
    for (const Case& c :
         {Case{"the screen's size", QSize(1920, 1080)}, Case{"another size", QSize(1280, 720)}}) {
        SCOPED_TRACE(c.name);
        PeerPair fresh;
        fresh.controller->addReceiveOnly(MediaKind::Video);
        RemoteVideo* received = nullptr;
        QObject::connect(fresh.controller.get(), &PeerConnection::remoteVideo,
                         [&](RemoteVideo* video) { received = video; });
        VideoSender* sender = fresh.host->addVideoSender(std::make_unique<WarmVideoEncoder>(c.setUpFor, 30));
        sender->setSource(&capture);
        runTask(fresh.negotiate());
        ASSERT_TRUE(waitUntil([&] { return received != nullptr; }));
        // Made before the renderer, which still signals a change as it lets its source go.
        QImage first;
        VideoRenderer renderer;
        QObject::connect(&renderer, &VideoRenderer::frameChanged, [&] {
            if (first.isNull()) {
                first = renderer.latestFrame();
            }
        });
        renderer.setSource(received->frames());
        ASSERT_TRUE(waitUntil([&] { return !first.isNull(); }));
        EXPECT_EQ(first.size(), QSize(1920, 1080));
        EXPECT_TRUE(corvane::testing::showsColour(first, colour)) << std::hex << first.pixel(480, 270);
        sender->setSource(nullptr);
        runTask(fresh.controller->close());
        runTask(fresh.host->close());
    }
}

// Set up for a request that is refused, the encoder goes with its pipeline; nothing of it is sent.
TEST_F(MediaTest, AnEncoderSetUpAheadAndNeverTakenIsLetGo) {
    for (int i = 0; i < 3; ++i) {
        WarmVideoEncoder warm(QSize(1920, 1080), 30);
        if (i == 1) {
            const std::vector<GstElement*> taken = warm.take();
            ASSERT_EQ(taken.size(), 4u);
            EXPECT_TRUE(warm.take().empty());
            for (GstElement* element : taken) {
                EXPECT_EQ(GST_OBJECT_PARENT(element), nullptr);
                gst_element_set_state(element, GST_STATE_NULL);
                gst_object_unref(element);
            }
        }
    }
}

// Changes in several places faster than the frame rate, each place last changed in another frame:
// the controller's picture shows every place's last colour, with no refresh of the still screen to
// put it right.
TEST_F(StillScreenMediaTest, TheLastChangeOfABurstReachesTheController) {
    runTask(pair.negotiate());
    ASSERT_TRUE(waitUntil([&] { return remoteVideo != nullptr; }));
    VideoRenderer renderer;
    renderer.setSource(remoteVideo->frames());
    ASSERT_TRUE(waitUntil([&] { return renderer.frameSize() == QSize(1920, 1080); }));

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const std::array<QPoint, 4> places = {QPoint(200, 200), QPoint(700, 200), QPoint(200, 700),
                                          QPoint(1500, 900)};
    const std::array<QRgb, 4> colours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255),
                                         qRgb(255, 255, 0)};
    const auto fill = [&](QPoint place, QRgb colour) {
        GC gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
        XSetForeground(display, gc, colour & 0xffffffu);
        XFillRectangle(display, DefaultRootWindow(display), gc, place.x() - 48, place.y() - 48, 96, 96);
        XFreeGC(display, gc);
        XSync(display, 0);
    };
    const auto shows = [&](const QImage& picture, std::size_t round) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            const QRgb seen = picture.pixel(places[i]);
            const QRgb wanted = colours[(round + i) % colours.size()];
            if (std::abs(qRed(seen) - qRed(wanted)) + std::abs(qGreen(seen) - qGreen(wanted)) +
                    std::abs(qBlue(seen) - qBlue(wanted)) >=
                90) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t burst = 0; burst < 3; ++burst) {
        SCOPED_TRACE(burst);
        std::size_t round = 0;
        for (; round < 4 * (burst + 1); ++round) {
            for (std::size_t i = 0; i < places.size(); ++i) {
                fill(places[i], colours[(round + i) % colours.size()]);
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        }
        EXPECT_TRUE(waitUntil([&] { return shows(renderer.latestFrame(), round - 1); }, kPatience));
    }
    XCloseDisplay(display);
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
