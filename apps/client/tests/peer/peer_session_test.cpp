// The session's peer connection on its own, through its port: what it takes from the partner's
// control messages and signals, what it hands on to the other features, and what it keeps bounded.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSet>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "peer/peer_session.h"
#include "rtc/peer_connection.h"
#include "rtc/sound_capture.h"
#include "rtc/video_renderer.h"
#include "rtc/warm_video_encoder.h"

using namespace corvane;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;

namespace {

// A client around the peer: one session, its role, and a record of everything asked of it.
struct FakeClient {
    bool hosting = true;
    QString session = QStringLiteral("s1");
    std::vector<J> sent;            // control messages
    std::vector<J> serviceSent;     // signalling messages
    std::vector<QString> handedOn;  // types given to the other features
    std::vector<QString> ends;
    std::vector<QString> notices;
    QString status;
    QString error;
    int activity = 0;
    bool failHandedOn = false;
    bool requestPending = false;
    std::optional<bool> relayOnlyKept;
    QString endReason;

    PeerPort port() {
        return PeerPort{
            .hasSession = [this] { return !session.isEmpty(); },
            .sessionId = [this] { return session; },
            .host = [this] { return hosting; },
            .pending = [this] { return requestPending; },
            .active = [] { return true; },
            .unattended = [] { return false; },
            .hostAuthorized = [] { return true; },
            .capabilities = [] { return QSet<QString>(); },
            .requestedCapabilities = [] { return QSet<QString>(); },
            .localCapabilities = [] { return QStringList(); },
            .peerName = [] { return QStringLiteral("Ada"); },
            .relayOnly = [] { return false; },
            .keepRelayOnly = [this](bool value) { relayOnlyKept = value; },
            .canShareAudio = [] { return false; },
            .soundAvailability = [] { return std::pair<bool, QString>(false, QStringLiteral("none")); },
            .remoteAudioMuted = [] { return false; },
            .hasDeviceKey = [] { return false; },
            .now = [] { return std::chrono::milliseconds(0); },
            .get = [](QString) -> QCoro::Task<J> { co_return J::object(); },
            .send = [this](const J& message) { serviceSent.push_back(message); },
            .end = [this](QString reason, std::optional<QString>) -> QCoro::Task<> {
                ends.push_back(reason);
                co_return;
            },
            .endReason = [this] { return endReason; },
            .forgetEndReason = [this] { endReason.clear(); },
            .tampered = []() -> QCoro::Task<> { co_return; },
            .showStatus = [this](const QString& text) { status = text; },
            .setError = [this](const QString& text) { error = text; },
            .clearError = [this] { error.clear(); },
            .changed = [] {},
            .notify = [this](const QString& text) { notices.push_back(text); },
            .connected = [] {},
            .hostControlOpened = [](const QString&) {},
            .filesChannel = [](rtc::DataChannel*, const QString&) {},
            .inputEnded = [] {},
            .liveEnded = [] {},
            .activity = [this] { ++activity; },
            .sendInstead = [this](const J& message) -> std::optional<bool> {
                sent.push_back(message);
                return true;
            },
            .dispatch = [this](J, QString type) -> QCoro::Task<> {
                handedOn.push_back(type);
                if (failHandedOn) {
                    throw StateError(QStringLiteral("no such input"));
                }
                co_return;
            },
            .peerFeaturesArrived = [] {},
            .nextControlSeq = [] { return 1; },
            .refuseWidening = [] {},
            .grantAudio = [](QString, bool) -> QCoro::Task<> { co_return; },
            .openSound = [] { return std::unique_ptr<rtc::SoundCapture>(); },
        };
    }
};

struct PeerSessionTest : ::testing::Test {
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            corvane::testing::makeApplication<QCoreApplication>("peer_session_test");
        }
    }

    FakeClient client;
    rtc::VideoRenderer renderer;
    PeerSession peer{client.port(), &renderer};

    void receive(const J& message, const QString& session = QStringLiteral("s1")) {
        runTask(peer.receiveControl(message, session));
    }
};

}  // namespace

TEST_F(PeerSessionTest, ControlMessagesReachTheirFeatureOnlyWhenTheyBelongHere) {
    struct Case {
        const char* what;
        bool hosting;
        J message;
        QString session;
        std::vector<QString> handedOn;
    };
    const Case cases[] = {
        {"another feature's message", true, {{"v", 1}, {"type", "input"}}, "s1", {"input"}},
        {"the heartbeat also reaches the input helper",
         true,
         {{"v", 1}, {"type", "heartbeat"}, {"seq", 7}},
         "s1",
         {"heartbeat"}},
        {"a message of an older session", true, {{"v", 1}, {"type", "input"}}, "s0", {}},
        {"another version", true, {{"v", 2}, {"type", "input"}}, "s1", {}},
        {"a type the controller sends, at the controller", false, {{"v", 1}, {"type", "input"}}, "s1", {}},
        {"a type nobody handles", true, {{"v", 1}, {"type", "teleport"}}, "s1", {}},
        {"the connection's own message",
         true,
         {{"v", 1}, {"type", "hello"}, {"methods", {"device-key"}}},
         "s1",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client.hosting = c.hosting;
        client.handedOn.clear();
        receive(c.message, c.session);
        EXPECT_EQ(client.handedOn, c.handedOn);
    }
    EXPECT_EQ(peer.peerHeartbeatSeq(), std::optional<qint64>(7));
    EXPECT_TRUE(peer.enrolPossible());
}

TEST_F(PeerSessionTest, AFeatureThatCannotUseAMessageLeavesAnErrorLine) {
    client.failHandedOn = true;
    receive({{"v", 1}, {"type", "input"}});
    EXPECT_TRUE(client.error.startsWith(QStringLiteral("A message from your partner could not be used: ")))
        << client.error.toStdString();
    EXPECT_TRUE(client.error.contains(QStringLiteral("no such input")));
}

TEST_F(PeerSessionTest, RecordingIsAcknowledgedAndToldOnlyForItsTwoStates) {
    receive({{"v", 1}, {"type", "recording"}, {"state", "paused"}});
    EXPECT_TRUE(client.sent.empty());
    EXPECT_FALSE(peer.peerRecording());

    receive({{"v", 1}, {"type", "recording"}, {"state", "started"}});
    EXPECT_TRUE(peer.peerRecording());
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0], (J{{"v", 1}, {"type", "recording.seen"}, {"state", "started"}}));
    EXPECT_EQ(client.notices, std::vector<QString>{QStringLiteral("Ada is recording this session")});
}

TEST_F(PeerSessionTest, AStopNamesWhoEndedItOnlyWhenItIsKnown) {
    peer.sendStop(QStringLiteral("host_stopped"), std::nullopt);
    peer.sendStop(QStringLiteral("host_stopped"), QStringLiteral("controller"));
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_FALSE(client.sent[0].contains("endedBy"));
    EXPECT_EQ(client.sent[1].value("endedBy", ""), "controller");
}

TEST_F(PeerSessionTest, RemoteCandidatesBeforeTheDescriptionAreKeptOnlyUpToTheLimit) {
    client.hosting = false;
    for (std::size_t i = 0; i < kMaxPendingCandidates + 50; ++i) {
        runTask(peer.signal({{"type", "signal"},
                             {"sessionId", "s1"},
                             {"kind", "candidate"},
                             {"payload", {{"candidate", "candidate:1 1 udp 1 192.0.2.1 9 typ host"}}}}));
    }
    EXPECT_EQ(peer.pendingCandidateCount(), static_cast<int>(kMaxPendingCandidates));
    // Another session's candidate is not kept at all.
    PeerSession other{client.port(), &renderer};
    runTask(other.signal(
        {{"type", "signal"}, {"sessionId", "s0"}, {"kind", "candidate"}, {"payload", J::object()}}));
    EXPECT_EQ(other.pendingCandidateCount(), 0);
}

TEST_F(PeerSessionTest, AnInterruptionIsShownAndAFailureEndsTheSession) {
    peer.stateChanged(rtc::PeerState::Disconnected);
    EXPECT_TRUE(peer.interrupted());
    EXPECT_TRUE(client.status.contains(QStringLiteral("interrupted")));
    EXPECT_TRUE(client.ends.empty());

    peer.stateChanged(rtc::PeerState::Failed);
    EXPECT_FALSE(peer.interrupted());
    EXPECT_EQ(client.ends, std::vector<QString>{QStringLiteral("connection_lost")});
}

TEST_F(PeerSessionTest, TheRelayOnlyChoiceWaitsForNoSessionAndAnswersTheRelayRequiredEnd) {
    struct Case {
        const char* what;
        QString session;
        bool pending;
        QString endReason;
        bool kept;
        QString endReasonAfter;
    };
    const Case cases[] = {
        {"no session after a relay was required", "", false, "relay_required", true, ""},
        {"a request not answered yet", "s1", true, "relay_required", true, ""},
        {"a running session", "s1", false, "relay_required", false, "relay_required"},
        {"no session after another end", "", false, "declined", true, "declined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client.session = c.session;
        client.requestPending = c.pending;
        client.endReason = c.endReason;
        client.relayOnlyKept.reset();
        peer.setRelayOnly(true);
        EXPECT_EQ(client.relayOnlyKept.has_value(), c.kept);
        EXPECT_EQ(client.endReason, c.endReasonAfter);
    }
}

// Asked about a request, a host has its video encoder set up for its first display, once; a
// controller does not. The session's end lets it go.
TEST_F(PeerSessionTest, AHostAskedAboutARequestSetsItsEncoderUpUntilTheSessionEnds) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "needs the harness's X server";
    }
    client.requestPending = true;
    client.hosting = false;
    peer.prepareToShare();
    EXPECT_EQ(peer.media().warmEncoder, nullptr);

    client.hosting = true;
    peer.prepareToShare();
    ASSERT_NE(peer.media().warmEncoder, nullptr);
    const rtc::WarmVideoEncoder* first = peer.media().warmEncoder.get();
    EXPECT_EQ(first->screen(), QSize(1920, 1080));
    peer.prepareToShare();
    EXPECT_EQ(peer.media().warmEncoder.get(), first);

    peer.release(client.session);
    EXPECT_EQ(peer.media().warmEncoder, nullptr);
}
