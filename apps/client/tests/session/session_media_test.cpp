// Two desks through the local service with real peer connections: the host's screen reaches the
// controller, the control channel runs, the route is reported, relays are used or required, sound
// joins mid-session but is sent only with its grant, a forged fingerprint or a second description
// ends the session, Stop stops the sharing at once, and a restart of the service leaves the running
// media alone.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include "../rtc/forged_fingerprint.h"
#include "../rtc/standard_sdp.h"
#include "../rtc/turn_server.h"
#include "corvane/testing/narrow_link.h"
#include "rtc/remote_audio.h"
#include "rtc/sdp_media.h"
#include "rtc/sdp_transport.h"
#include "rtc/sender_parameters.h"
#include "rtc/sound_capture.h"
#include "rtc/video_renderer.h"
#include "session/description_text.h"
#include "session/session_record.h"
#include "support/desk_fixture.h"
#include "support/screen_colour.h"
#include "support/test_window.h"

using namespace corvane;
using corvane::rtc::testing::candidateLines;
using corvane::rtc::testing::standardSdp;
using corvane::rtc::testing::TurnServer;
using corvane::rtc::testing::withForgedFingerprint;
using corvane::testing::DeskStorage;
using corvane::testing::kMediaPatience;
using corvane::testing::runTask;
using corvane::testing::ScreenPainter;
using corvane::testing::showsColour;
using corvane::testing::TestWindow;
using corvane::testing::waitUntil;

namespace {

class SessionMediaTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
    }

    void startDesks(const service::ServiceConfig& config = {}, bool relayOnly = false) {
        startService(config);
        hostStorage_.preferences.setValue("relayOnly", relayOnly);
        controllerStorage_.preferences.setValue("relayOnly", relayOnly);
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
    }

    void request() {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
    }

    void accept() {
        runTask(host_->consent(true));
        ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));
    }

    // Connected, with the control channel open and the features exchanged.
    void connectSession() {
        request();
        accept();
        ASSERT_TRUE(waitUntil(
            [&] {
                return host_->peerConnected() && controller_->peerConnected() &&
                       controller_->peerFeatures().has("media.renegotiate") &&
                       host_->peerFeatures().has("media.renegotiate");
            },
            kMediaPatience))
            << controller_->display().toStdString() << " / " << controller_->error().toStdString();
    }

    void bothEnded() {
        ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }, 10000));
    }

    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

// The session part of sdp, then each media section, each with its line ends.
QStringList partsOf(const QString& sdp) {
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype at = sdp.indexOf("\r\nm="); at >= 0; at = sdp.indexOf("\r\nm=", at + 2)) {
        parts << sdp.mid(start, at + 2 - start);
        start = at + 2;
    }
    parts << sdp.mid(start);
    return parts;
}

// A fixture written as a standard engine writes it, in place of a description of ours: its codecs,
// extensions, candidates and streams, with the ICE credentials, fingerprint, BUNDLE group, section
// ids and SSRCs of ours, so the session still comes up on what our side really uses.
QString asStandard(const QString& fixture, const QString& own) {
    const rtc::TransportSummary transport = rtc::transportOf(own);
    const QStringList ours = partsOf(own);
    QStringList parts = partsOf(standardSdp(fixture));
    if (transport.error || transport.sections.empty() || ours.size() != parts.size()) {
        return own;
    }
    const rtc::TransportSection& used = transport.sections.front();
    const auto line = [](const char* pattern) {
        return QRegularExpression(pattern, QRegularExpression::MultilineOption);
    };
    static const QRegularExpression ufrag = line("^a=ice-ufrag:[^\r]*");
    static const QRegularExpression pwd = line("^a=ice-pwd:[^\r]*");
    static const QRegularExpression fingerprint = line("^a=fingerprint:[^\r]*");
    static const QRegularExpression bundle = line("^a=group:BUNDLE[^\r]*");
    static const QRegularExpression mid = line("^a=mid:[^\r]*");
    static const QRegularExpression ssrc = line("^a=ssrc:(\\d+) ");
    static const QRegularExpression ssrcLine = line("^a=ssrc:[^\r]*\r\n");
    parts[0].replace(bundle, "a=group:" + transport.bundle);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        QString& part = parts[i];
        part.replace(ufrag, "a=ice-ufrag:" + used.ufrag.value_or(""))
            .replace(pwd, "a=ice-pwd:" + used.pwd.value_or(""))
            .replace(fingerprint, "a=fingerprint:" + used.fingerprint.value_or(""))
            .replace(mid, "a=mid:" + rtc::mediaSections(ours[i]).front().mid);
        const QRegularExpressionMatch theirs = ssrc.match(part);
        const QRegularExpressionMatch mine = ssrc.match(ours[i]);
        if (theirs.hasMatch() && mine.hasMatch()) {
            part.replace(theirs.captured(), mine.captured());
        } else if (theirs.hasMatch()) {
            part.remove(ssrcLine);
        }
    }
    return parts.join(QString());
}

// sdp with a standard engine's twenty candidates at the end of its first section, as an engine
// that does not trickle sends them.
QString withTwentyCandidates(QString sdp) {
    const QString candidates = candidateLines(standardSdp("standard_answer.sdp"));
    const qsizetype first = sdp.indexOf("\r\nm=");
    const qsizetype second = first < 0 ? -1 : sdp.indexOf("\r\nm=", first + 2);
    return second < 0 ? sdp + candidates : sdp.insert(second + 2, candidates);
}

}  // namespace

TEST_F(SessionMediaTest, TheControllerSeesTheHostsScreenOverADirectRouteWithTheControlChannelRunning) {
    startDesks();
    connectSession();
    EXPECT_EQ(controller_->display(), "Connected");
    EXPECT_EQ(host_->display(), "Connected");
    // The host shows its own capture; the controller the decoded picture of it.
    ASSERT_TRUE(waitUntil([&] { return controller_->videoRenderer()->frameSize() == QSize(1920, 1080); },
                          kMediaPatience));
    EXPECT_FALSE(controller_->videoRenderer()->latestFrame().isNull());
    EXPECT_TRUE(
        waitUntil([&] { return host_->videoRenderer()->frameSize() == QSize(1920, 1080); }, kMediaPatience));
    EXPECT_TRUE(host_->screenMayBeShared());
    EXPECT_FALSE(controller_->screenMayBeShared());

    ASSERT_TRUE(waitUntil([&] { return controller_->route() && host_->route(); }, kMediaPatience));
    EXPECT_EQ(controller_->route()->label(), "Direct");
    EXPECT_EQ(host_->route()->toString(), "local=host remote=host");

    // Heartbeats flow every second, numbered by the controller's counter.
    ASSERT_TRUE(waitUntil([&] { return host_->peerHeartbeatSeq() >= 2; }, 10000));
    EXPECT_LE(*host_->peerHeartbeatSeq(), controller_->controlSeq());

    // The controller stops: the host hears it, and both let go of the media.
    runTask(controller_->end(controller_->ownStopCode()));
    bothEnded();
    EXPECT_EQ(host_->hostNotice(), "Laptop ended the session");
    EXPECT_FALSE(controller_->videoRenderer()->streamAttached());
    EXPECT_FALSE(host_->peerConnected());
    EXPECT_FALSE(controller_->route());
    EXPECT_TRUE(host_->screenMayBeShared());  // until its capture is released
    // ...and the screens hear when it no longer may be.
    {
        bool sharedAtLastChange = true;
        QObject listening;
        QObject::connect(host_.get(), &DeskClient::changed, &listening,
                         [&] { sharedAtLastChange = host_->screenMayBeShared(); });
        EXPECT_TRUE(waitUntil([&] { return !sharedAtLastChange; }));
        EXPECT_FALSE(host_->screenMayBeShared());
    }
    // Everything closed cleanly.
    EXPECT_EQ(host_->error(), "");
    EXPECT_EQ(controller_->error(), "");

    // The counter goes on in the next session: sequence numbers never repeat within a client.
    const int seq = controller_->controlSeq();
    connectSession();
    ASSERT_TRUE(waitUntil([&] { return host_->peerHeartbeatSeq().has_value(); }, 10000));
    EXPECT_GT(*host_->peerHeartbeatSeq(), seq);
}

// The host shares one window; when it closes, the sharing is over and so is the session.
TEST_F(SessionMediaTest, ASharedWindowThatClosesEndsTheSession) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    auto window = std::make_unique<TestWindow>(display);
    startDesks();
    request();
    const QString windowSource = QStringLiteral("window:%1").arg(window->id(), 0, 16);
    runTask(host_->consent(true, std::nullopt, ConsentChoice(), windowSource));
    ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));
    ASSERT_TRUE(waitUntil([&] { return controller_->videoRenderer()->frameSize() == QSize(320, 200); },
                          kMediaPatience));

    window.reset();
    bothEnded();
    EXPECT_EQ(host_->hostNotice(), "Screen sharing stopped on this device");
    EXPECT_EQ(controller_->display(), "Office PC stopped sharing the screen");
    XCloseDisplay(display);
}

TEST_F(SessionMediaTest, RelayOnlyGoesThroughTheServicesTurnServer) {
    if (!TurnServer::installed()) {
        GTEST_SKIP() << "coturn is not installed";
    }
    TurnServer turn(TurnServer::SharedSecret{"turn-secret"});
    ASSERT_TRUE(turn.start()) << turn.log().toStdString();
    service::ServiceConfig config;
    config.ice.turnUrls = {QString("turn:127.0.0.1:%1").arg(turn.port()).toStdString()};
    config.ice.turnSecret = "turn-secret";
    startDesks(config, true);
    connectSession();
    ASSERT_TRUE(waitUntil([&] { return controller_->route() && host_->route(); }, kMediaPatience));
    EXPECT_EQ(controller_->route()->label(), "Relayed (TURN)");
    EXPECT_EQ(host_->route()->label(), "Relayed (TURN)");
    // A whole frame of the host's screen, at the size the host sends: on a loaded machine the relay
    // can drop part of a key frame's burst, and the host's quality then lowers the picture for a time.
    const auto sentSize = [&] {
        const std::optional<Json> state = controller_->peerQuality();
        const double scale = state && state->contains("scale") ? (*state)["scale"].get<double>() : 1.0;
        return rtc::encoderSettings({.scaleResolutionDownBy = scale}, QSize(1920, 1080)).size;
    };
    EXPECT_TRUE(
        waitUntil([&] { return controller_->videoRenderer()->frameSize() == sentSize(); }, kMediaPatience))
        << (controller_->videoRenderer()->streamAttached() ? "the received video showed no whole frame"
                                                           : "no video was received at all")
        << "; quality: " << controller_->qualityText().toStdString();
}

TEST_F(SessionMediaTest, RelayOnlyWithoutATurnServerEndsTheSession) {
    startDesks();
    request();
    // Chosen while the request waits, so it holds for this request's peer.
    controller_->setRelayOnly(true);
    EXPECT_TRUE(controller_->relayOnly());
    // The controller ends the session as soon as it is accepted; nothing waits for it to run.
    runTask(host_->consent(true));
    bothEnded();
    EXPECT_EQ(controller_->display(),
              "Relay-only is selected on this device, but this service offers no TURN relay.");
    // Not while a session runs.
    controller_->setRelayOnly(false);
    EXPECT_FALSE(controller_->relayOnly());
}

TEST_F(SessionMediaTest, SoundAddedMidSessionIsSentOnlyWhileTheSessionGrantsIt) {
    startDesks();
    connectSession();
    ASSERT_TRUE(waitUntil([&] { return controller_->videoRenderer()->streamAttached(); }, kMediaPatience));
    EXPECT_EQ(controller_->remoteAudio(), nullptr);
    if (rtc::SoundCapture::computerSoundUnavailable()) {
        host_->openSound = [] {
            return std::make_unique<rtc::SoundCapture>(rtc::SoundCapture::Source::TestTone);
        };
    }
    // The sound joins the running session by a renegotiation over the control channel; this host
    // does not offer "audio.listen", so the service refuses to grant it and the sound stays unsent.
    try {
        runTask(host_->startSound(), kMediaPatience);
        ADD_FAILURE() << "the service granted sound this host does not offer";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "This computer's sound could not be started.");
    }
    EXPECT_TRUE(host_->sharingAudio());
    EXPECT_FALSE(host_->capabilities().contains("audio.listen"));
    // Sound would arrive every 20 ms; thirty frames of picture pass without any. The host's screen
    // keeps changing meanwhile, so the frames do not depend on how often a still screen is sent.
    ScreenPainter screen;
    int painted = 0;
    QTimer painting;
    QObject::connect(&painting, &QTimer::timeout,
                     [&] { screen.paint(++painted % 2 == 0 ? qRgb(30, 60, 90) : qRgb(90, 60, 30)); });
    painting.start(20);
    int frames = 0;
    QObject counting;
    QObject::connect(controller_->videoRenderer(), &rtc::VideoRenderer::frameChanged, &counting,
                     [&] { ++frames; });
    ASSERT_TRUE(waitUntil([&] { return frames >= 30; }, kMediaPatience)) << frames << " frames";
    EXPECT_EQ(controller_->remoteAudio(), nullptr);
    EXPECT_TRUE(host_->peerConnected() && controller_->peerConnected());
    EXPECT_EQ(controller_->error(), "");
}

TEST_F(SessionMediaTest, AForgedFingerprintEndsTheSession) {
    startDesks();
    // A party in the middle puts its own certificate's fingerprint into the controller's offer.
    service_->setSignalRewrite([](const std::string& kind, service::Json& payload) {
        if (kind == "offer") {
            payload["sdp"] = withForgedFingerprint(QString::fromStdString(payload["sdp"].get<std::string>()))
                                 .toStdString();
        }
    });
    request();
    accept();
    bothEnded();
    EXPECT_EQ(host_->hostNotice(), "The connection could not be verified; the session was ended for safety");
    EXPECT_FALSE(host_->peerConnected());
}

TEST_F(SessionMediaTest, DescriptionsOfAStandardPeerAreTakenOnBothSides) {
    startDesks();
    // The controller's offer and the host's answer arrive as a standard engine writes them, each
    // larger than 4 KiB.
    QString offerSent;
    QString answerOwn;
    QString answerSent;
    service_->setSignalRewrite([&](const std::string& kind, service::Json& payload) {
        if (kind == "offer") {
            offerSent = asStandard("standard_offer.sdp", descriptionText(payload));
            payload["sdp"] = offerSent.toStdString();
        } else if (kind == "answer") {
            answerOwn = descriptionText(payload);
            answerSent = asStandard("standard_answer.sdp", answerOwn);
            payload["sdp"] = answerSent.toStdString();
        }
    });
    ASSERT_NO_FATAL_FAILURE(connectSession());
    EXPECT_GT(offerSent.size(), 6000);
    EXPECT_GT(answerSent.size(), 4096);
    EXPECT_EQ(offerSent.count("a=candidate:"), 20);
    EXPECT_EQ(answerSent.count("a=candidate:"), 20);
    EXPECT_TRUE(waitUntil([&] { return controller_->videoRenderer()->frameSize() == QSize(1920, 1080); },
                          kMediaPatience));
    // The host's own answer puts its tracks in one stream, as a standard peer needs them.
    const std::vector<rtc::MediaSection> answered = rtc::mediaSections(answerOwn);
    ASSERT_EQ(answered.size(), 3u);
    EXPECT_EQ(answered[0].direction, rtc::MediaDirection::SendOnly);
    ASSERT_TRUE(answered[0].streamId);
    EXPECT_EQ(answered[1].streamId, answered[0].streamId);

    // Sound added later: the host's offer over the control channel carries its candidates too.
    if (rtc::SoundCapture::computerSoundUnavailable()) {
        host_->openSound = [] {
            return std::make_unique<rtc::SoundCapture>(rtc::SoundCapture::Source::TestTone);
        };
    }
    const QString sessionId = textOf(*host_->session(), "id");
    QString renegotiationOffer;
    host_->controlSender = [&](const Json& message) {
        Json carried = message;
        if (textOf(message, "type") == "media.offer") {
            renegotiationOffer = withTwentyCandidates(descriptionText(message));
            carried["sdp"] = renegotiationOffer.toStdString();
        }
        QTimer::singleShot(0, controller_.get(),
                           [&, carried] { controller_->receiveControl(carried, sessionId); });
        return true;
    };
    // The controller takes the offer; the sound itself stays unsent, as this host does not offer
    // "audio.listen" and the service refuses to grant it.
    try {
        runTask(host_->startSound(), kMediaPatience);
        ADD_FAILURE() << "the service granted sound this host does not offer";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "This computer's sound could not be started.");
    }
    EXPECT_GT(renegotiationOffer.size(), 4096);
    EXPECT_TRUE(host_->sharingAudio()) << "the renegotiation failed";
    EXPECT_TRUE(host_->peerConnected() && controller_->peerConnected());
    EXPECT_EQ(controller_->error(), "");
    EXPECT_EQ(host_->error(), "");
}

TEST_F(SessionMediaTest, VideoAndControlCarryOnThroughARestartOfTheService) {
    service::ServiceConfig config;
    config.limits.restartWindowMs = 500;
    startDesks(config);
    connectSession();
    ASSERT_TRUE(waitUntil([&] { return controller_->videoRenderer()->frameSize() == QSize(1920, 1080); },
                          kMediaPatience));
    ASSERT_TRUE(waitUntil([&] { return host_->peerHeartbeatSeq().has_value(); }, 10000));
    const QString id = textOf(*host_->session(), "id");
    // The service holds the session through its restart once both desks reported it connected.
    ASSERT_TRUE(waitUntil([&] {
        return service_->holdsConnectedSession(host_->deviceId().toStdString()) &&
               service_->holdsConnectedSession(controller_->deviceId().toStdString());
    }));

    service_->restart();
    ASSERT_TRUE(waitUntil([&] { return host_->heldSessionId() && controller_->heldSessionId(); }));
    // Meanwhile the peer connection alone carries the session.
    const int heartbeatWhileHeld = *host_->peerHeartbeatSeq();
    const qint64 frameWhileHeld = controller_->videoRenderer()->latestFrame().cacheKey();
    EXPECT_TRUE(waitUntil([&] { return *host_->peerHeartbeatSeq() > heartbeatWhileHeld; }));
    EXPECT_TRUE(waitUntil(
        [&] { return controller_->videoRenderer()->latestFrame().cacheKey() != frameWhileHeld; }, 10000));

    ASSERT_TRUE(waitUntil([&] { return !host_->heldSessionId() && !controller_->heldSessionId(); }, 15000))
        << host_->display().toStdString();
    EXPECT_EQ(textOf(*controller_->session(), "id"), id);
    EXPECT_EQ(controller_->display(), "Connected");
    EXPECT_TRUE(host_->peerConnected() && controller_->peerConnected());
    const int heartbeatResumed = *host_->peerHeartbeatSeq();
    const qint64 frameResumed = controller_->videoRenderer()->latestFrame().cacheKey();
    EXPECT_TRUE(waitUntil([&] { return *host_->peerHeartbeatSeq() > heartbeatResumed; }));
    EXPECT_TRUE(waitUntil(
        [&] { return controller_->videoRenderer()->latestFrame().cacheKey() != frameResumed; }, 10000));
    // Neither side heard of its partner being away for long enough to say so.
    EXPECT_FALSE(host_->partnerAwayLine());
    EXPECT_EQ(controller_->error(), "");
}

TEST_F(SessionMediaTest, StopEndsTheSharingAtOnceWhileASlowServiceHearsOfIt) {
    // The screen is blue while shared and turns red right after Stop: no red picture may leave.
    const QRgb shared = qRgb(0, 0, 255);
    const QRgb afterStop = qRgb(255, 0, 0);
    ScreenPainter screen;
    ASSERT_TRUE(screen.paint(shared));
    startDesks();
    connectSession();
    ASSERT_TRUE(waitUntil([&] { return showsColour(controller_->videoRenderer()->latestFrame(), shared); },
                          kMediaPatience));
    int redPictures = 0;
    QObject::connect(controller_->videoRenderer(), &rtc::VideoRenderer::frameChanged, [&] {
        redPictures += showsColour(controller_->videoRenderer()->latestFrame(), afterStop) ? 1 : 0;
    });
    service_->setAnswerDelay(2500);
    bool stopped = false;
    const auto stop = [&]() -> QCoro::Task<> {
        co_await host_->end(host_->ownStopCode());
        stopped = true;
    };
    stop();
    ASSERT_TRUE(screen.paint(afterStop));
    // The end report still waits for the service, but the capture is already let go.
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(host_->hasLocalStream());
    EXPECT_FALSE(host_->videoRenderer()->streamAttached());
    ASSERT_TRUE(waitUntil([&] { return stopped && !controller_->session(); }, 15000));
    EXPECT_EQ(redPictures, 0);
    EXPECT_EQ(controller_->display(), "Office PC ended the session");
}

TEST_F(SessionMediaTest, ASecondDescriptionThroughTheServiceEndsTheSessionAsTampered) {
    startDesks();
    for (const bool toHost : {true, false}) {
        SCOPED_TRACE(toHost ? "to the host" : "to the controller");
        connectSession();
        DeskClient& target = toHost ? *host_ : *controller_;
        const std::string id = textOf(*target.session(), "id").toStdString();
        const auto signal = [&](const char* kind) {
            const Json payload = {{"sdp", "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\n"},
                                  {"type", kind}};
            ASSERT_TRUE(service_->sendToDesk(
                target.deviceId().toStdString(),
                {{"type", "signal"}, {"sessionId", id}, {"kind", kind}, {"payload", payload}}));
        };
        bool markerHandled = false;
        const auto connection =
            QObject::connect(&target, &DeskClient::eventHandled,
                             [&](const QString& type) { markerHandled = markerHandled || type == "marker"; });
        // A description of the kind this desk sends itself changes nothing.
        signal(toHost ? "answer" : "offer");
        ASSERT_TRUE(service_->sendToDesk(target.deviceId().toStdString(), {{"type", "marker"}}));
        ASSERT_TRUE(waitUntil([&] { return markerHandled; }));
        QObject::disconnect(connection);
        EXPECT_TRUE(target.active() && target.peerConnected());
        // A second one of the kind it takes means someone else is negotiating.
        signal(toHost ? "offer" : "answer");
        bothEnded();
        const QString line = "The service changed this session's details; it was ended for safety";
        EXPECT_EQ(toHost ? host_->hostNotice() : controller_->display(), line);
        EXPECT_EQ(toHost ? controller_->display() : host_->hostNotice(),
                  toHost ? "Office PC ended the session" : "Laptop ended the session");
    }
}

// After a 15 s outage the controller's error line once read "Some native resources reported a
// cleanup error: the peer connection did not stop in time", a line no person can act on.
TEST_F(SessionMediaTest, AnOutageThatEndsTheSessionLeavesNoCleanupErrorToThePerson) {
    startDesks();
    connectSession();
    const auto linkBack = qScopeGuard([] { corvane::testing::openLink(); });
    QElapsedTimer outage;
    outage.start();
    ASSERT_TRUE(corvane::testing::cutLink());
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }, 60000))
        << controller_->display().toStdString() << " / " << host_->hostNotice().toStdString();
    std::printf("both sessions ended %lld ms into the outage\n", static_cast<long long>(outage.elapsed()));
    corvane::testing::runEventsFor(std::max<int>(0, 15000 - static_cast<int>(outage.elapsed())));
    corvane::testing::openLink();
    // The closing of what the sessions held has had its time.
    corvane::testing::runEventsFor(5000);
    for (DeskClient* desk : {controller_.get(), host_.get()}) {
        EXPECT_FALSE(desk->error().contains("cleanup")) << desk->error().toStdString();
    }
}
