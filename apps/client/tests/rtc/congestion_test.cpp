// Transport-wide congestion control on a link that queues: UDP limited to 1 Mbit/s with a queue
// that holds seconds of it, while a corner of the host's screen changes faster than that carries.
// No packet is lost for the first seconds, yet the host's statistics tell the link is narrow (an
// available outgoing bitrate, the limitation "bandwidth"), which is what lets its quality governor
// lower the picture. On the open link they tell nothing. With the queue on this computer's own way
// out, the encoder, following the link, sends about what it carries, so the host's own send buffer
// refuses a small share of what it used to; with the queue in a router on the way, where nothing
// is lost, the governor lowers the picture for bandwidth. Only inside the harness's network
// namespace.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include "corvane/testing/narrow_link.h"
#include "peer_pair.h"
#include "quality/quality_loop.h"
#include "rtc/key_frame_requests.h"
#include "rtc/remote_video.h"
#include "rtc/screen_capture.h"
#include "rtc/video_sender.h"
// Last: Xlib's macros.
#include "support/screen_colour.h"

using namespace corvane::rtc;
using corvane::rtc::testing::PeerPair;
using corvane::testing::machineDrops;
using corvane::testing::refusedDatagrams;
using corvane::testing::runEventsFor;
using corvane::testing::runTask;
using corvane::testing::waitUntil;
using Json = nlohmann::ordered_json;

namespace {

bool tc(const QStringList& arguments) {
    QProcess process;
    process.start("tc", arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// UDP through 1 Mbit/s with a queue of 10000 packets on the loopback's way out, where they still
// count against the sending socket's buffer: as when this computer's own uplink is the narrow part.
bool limitMedia(bool on) {
    tc({"qdisc", "del", "dev", "lo", "root"});
    if (!on) {
        return true;
    }
    return tc({"qdisc", "add", "dev", "lo", "root", "handle", "1:", "htb", "default", "10"}) &&
           tc({"class", "add", "dev", "lo", "parent", "1:", "classid", "1:10", "htb", "rate", "1gbit"}) &&
           tc({"class", "add", "dev", "lo", "parent", "1:", "classid", "1:20", "htb", "rate", "1mbit", "ceil",
               "1mbit"}) &&
           tc({"qdisc", "add", "dev", "lo", "parent", "1:20", "handle", "20:", "pfifo", "limit", "10000"}) &&
           tc({"filter", "add", "dev", "lo", "parent", "1:", "protocol", "ip", "prio", "1", "u32", "match",
               "ip", "protocol", "17", "0xff", "flowid", "1:20"});
}

const Json* reportOf(const StatsReports& reports, const char* type, const char* kind = nullptr) {
    for (const Json& report : reports) {
        if (report["type"] == type && (kind == nullptr || report.value("kind", "") == kind)) {
            return &report;
        }
    }
    return nullptr;
}

class CongestionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::rtc::testing::ensureApplication(); }

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        if (qEnvironmentVariableIsEmpty("CORVANE_SANDBOX_NETNS")) {
            GTEST_SKIP() << "shapes the loopback only inside the harness's network namespace";
        }
        // The whole screen still, but for noise in a 320×180 corner: some 3 Mbit/s of video.
        for (int i = 0; i < 4; ++i) {
            QImage picture(1920, 1080, QImage::Format_RGB32);
            picture.fill(qRgb(40, 90, 160));
            QImage corner(320, 180, QImage::Format_RGB32);
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(corner.bits()),
                                                  corner.sizeInBytes() / 4);
            for (int y = 0; y < corner.height(); ++y) {
                std::memcpy(picture.scanLine(y), corner.constScanLine(y), corner.bytesPerLine());
            }
            noise_.push_back(std::move(picture));
        }
        QObject::connect(&painting_, &QTimer::timeout,
                         [this] { painter_.paint(noise_[next_++ % noise_.size()]); });
        painting_.start(50);
    }
    void TearDown() override {
        limitMedia(false);
        corvane::testing::openLink();
    }

    // The host's quality loop over the pair, as a session's controller that announced "quality".
    static corvane::QualityPort hostPort(PeerPair& pair, VideoSender* sender) {
        corvane::QualityPort port;
        port.host = [] { return true; };
        port.hostAuthorized = [] { return true; };
        port.mode = [] { return QStringLiteral("auto"); };
        port.peerHas = [](const QString&) { return true; };
        port.connection = [&pair] { return pair.host.get(); };
        port.applyToSender = [sender](const SenderParameters& parameters) {
            sender->setParameters(parameters);
        };
        port.send = [](const Json&) { return true; };
        port.ownSoundTracks = [] { return QStringList(); };
        port.foreignSound = [] {};
        port.changed = [] {};
        return port;
    }

    corvane::testing::ScreenPainter painter_;
    std::vector<QImage> noise_;
    std::size_t next_ = 0;
    QTimer painting_;
};

}  // namespace

TEST_F(CongestionTest, ALinkThatQueuesShowsAsBandwidthBeforeAnyPacketIsLost) {
    const long long machineDropsBefore = machineDrops();
    PeerPair pair;
    pair.controller->addReceiveOnly(MediaKind::Video);
    pair.controller->addReceiveOnly(MediaKind::Audio);
    ScreenCapture capture(CaptureTarget::display("screen", QRect()));
    capture.start();
    VideoSender* sender = pair.host->addVideoSender();
    sender->setSource(&capture);
    pair.host->addAudioSender();
    RemoteVideo* received = nullptr;
    QObject::connect(pair.controller.get(), &PeerConnection::remoteVideo,
                     [&](RemoteVideo* video) { received = video; });
    runTask(pair.negotiate());
    ASSERT_TRUE(waitUntil([&] { return pair.bothConnected() && received != nullptr; }));

    // The open link: the feedback flows, and says nothing of bandwidth.
    int looks = 0;
    ASSERT_FALSE(waitUntil(
        [&] {
            const StatsReports reports = runTask(pair.host->stats());
            const Json* pair = reportOf(reports, "candidate-pair");
            const Json* video = reportOf(reports, "outbound-rtp", "video");
            looks += pair != nullptr && pair->contains("gstTwccStats") ? 1 : 0;
            return (pair != nullptr && pair->contains("availableOutgoingBitrate")) ||
                   (video != nullptr && video->value("qualityLimitationReason", "") == "bandwidth");
        },
        3000));
    EXPECT_GT(looks, 0);

    ASSERT_TRUE(corvane::testing::narrowLink(1000, 10000));
    // For a moment after the change the engine's windows straddle it: a burst still delivered
    // faster, or, while a busy sender's packets queue behind those sent just before, a rate well
    // below the link's (a second of readings from 0.17 to 0.45 Mbit/s under load, fewer than one
    // tick of the quality loop, which needs three in a row). Then the link's own rate shows, and
    // the video is limited by it, or by the processor when its encoder cannot keep up.
    StatsReports seen;
    double available = 0;
    std::string reason;
    ASSERT_TRUE(waitUntil(
        [&] {
            seen = runTask(pair.host->stats());
            const Json* video = reportOf(seen, "outbound-rtp", "video");
            const Json* candidatePair = reportOf(seen, "candidate-pair");
            if (video == nullptr || candidatePair == nullptr ||
                !candidatePair->contains("availableOutgoingBitrate")) {
                return false;
            }
            reason = video->value("qualityLimitationReason", "");
            available = (*candidatePair)["availableOutgoingBitrate"].get<double>();
            return available > 500'000 && available < 1'100'000;
        },
        20000))
        << available;
    EXPECT_TRUE(reason == "bandwidth" || reason == "cpu") << reason;
    // Nothing was lost on the way: neither in the queue nor as the receiver reports, but for what a
    // busy machine dropped itself.
    EXPECT_EQ(corvane::testing::linkDrops(), 0);
    const Json* remote = reportOf(seen, "remote-inbound-rtp", "video");
    if (remote != nullptr) {
        EXPECT_LE(remote->value("packetsLost", 0), machineDrops() - machineDropsBefore);
    }
    sender->setSource(nullptr);
    runTask(pair.controller->close());
    runTask(pair.host->close());
}

// The video's packets the controller reported lost (below 0 when some came twice), or 0 before its
// first report.
std::int64_t reportedLost(const StatsReports& reports) {
    const Json* remote = reportOf(reports, "remote-inbound-rtp", "video");
    return remote != nullptr ? remote->value("packetsLost", std::int64_t(0)) : 0;
}

// A session of the host's screen video, and sound, to a controller.
struct ScreenSession {
    ScreenSession() : capture(CaptureTarget::display("screen", QRect())) {
        pair.controller->addReceiveOnly(MediaKind::Video);
        pair.controller->addReceiveOnly(MediaKind::Audio);
        capture.start();
        sender = pair.host->addVideoSender();
        sender->setSource(&capture);
        pair.host->addAudioSender();
        QObject::connect(pair.controller.get(), &PeerConnection::remoteVideo,
                         [this](RemoteVideo* video) { received = video; });
        runTask(pair.negotiate());
    }
    ~ScreenSession() {
        sender->setSource(nullptr);
        runTask(pair.controller->close());
        runTask(pair.host->close());
    }
    bool connected() {
        return waitUntil([&] { return pair.bothConnected() && received != nullptr; });
    }
    // What a busy machine dropped itself since the session began.
    long long machineDropped() const { return machineDrops() - machineDropsBefore; }
    std::int64_t packetsSent() { return sent("packetsSent"); }
    std::int64_t keyFramesEncoded() { return sent("keyFramesEncoded"); }
    std::int64_t sent(const char* figure) {
        const StatsReports reports = runTask(pair.host->stats());
        const Json* video = reportOf(reports, "outbound-rtp", "video");
        return video != nullptr ? video->value(figure, std::int64_t(0)) : 0;
    }

    long long machineDropsBefore = machineDrops();
    PeerPair pair;
    ScreenCapture capture;
    VideoSender* sender = nullptr;
    RemoteVideo* received = nullptr;
};

TEST_F(CongestionTest, TheEncoderSendsNoMoreThanACongestedLinkCarries) {
    ScreenSession session;
    ASSERT_TRUE(session.connected());
    corvane::QualityLoop loop(hostPort(session.pair, session.sender));
    // Best quality: the level stays at full, so only the encoder's bitrate follows the link.
    loop.hostMode(QStringLiteral("quality"));
    loop.start();
    ASSERT_GE(refusedDatagrams(), 0);

    ASSERT_TRUE(limitMedia(true));
    const auto held = [&] { return session.sender->parameters().maxBitrateBps.value_or(0); };
    ASSERT_TRUE(waitUntil([&] { return held() > 0 && held() < 1'000'000; }, 10000)) << held();
    // What queued before the encoder was held has drained; from now on the link takes what is sent.
    runEventsFor(4000);
    const long long refusedBefore = refusedDatagrams();
    const std::int64_t sentBefore = session.packetsSent();
    runEventsFor(10000);
    const long long refused = refusedDatagrams() - refusedBefore;
    const std::int64_t sent = session.packetsSent() - sentBefore;
    // Enough for the share below to mean something; how fast a busy machine encodes is not this
    // test's to say.
    EXPECT_GT(sent, 100);
    // Without following the link it refused several times what it sent; the encoder's own overshoot
    // on noise still costs some.
    EXPECT_LE(refused * 2, sent) << refused << " refused of " << sent;
    EXPECT_EQ(loop.governor()->level, 0);
}

TEST_F(CongestionTest, AControllerThatLosesMostPacketsGetsAKeyFrameAtMostEveryGap) {
    ScreenSession session;
    ASSERT_TRUE(session.connected());
    // A short queue far below what the noise costs: most frames lose a packet, and the controller
    // asks for a key frame each time. Answering each one made nearly every frame a key frame.
    ASSERT_TRUE(corvane::testing::narrowLink(1000, 30));
    runEventsFor(1000);
    const std::int64_t before = session.keyFramesEncoded();
    const int lookMs = 6000;
    waitUntil([] { return false; }, lookMs);
    const std::int64_t made = session.keyFramesEncoded() - before;
    EXPECT_LE(made, lookMs / kKeyFrameGapMs + 1);
    // Each answer is itself likely lost, so the controller keeps asking and still gets them.
    EXPECT_GE(made, 2);
    EXPECT_GT(corvane::testing::linkDrops(), 100);
}

TEST_F(CongestionTest, TheControllersReportsReachTheHostEverySecondOrSo) {
    ScreenSession session;
    ASSERT_TRUE(session.connected());
    const auto roundTrip = [&]() -> std::optional<double> {
        const StatsReports reports = runTask(session.pair.host->stats());
        const Json* remote = reportOf(reports, "remote-inbound-rtp", "video");
        if (remote == nullptr || !remote->value("roundTripTime", Json()).is_number()) {
            return std::nullopt;
        }
        return (*remote)["roundTripTime"].get<double>();
    };
    // The first report that measured one, then each later one brings a new round-trip time; at the
    // engine's default of one every 2.5 to 7.5 s, 8 s see three at most.
    std::optional<double> last;
    ASSERT_TRUE(waitUntil(
        [&] {
            last = roundTrip();
            return last && *last > 0;
        },
        10000));
    int arrived = 0;
    for (int look = 0; look < 32; ++look) {
        runEventsFor(250);
        const std::optional<double> now = roundTrip();
        arrived += now && *now != *last ? 1 : 0;
        last = now.value_or(*last);
    }
    EXPECT_GE(arrived, 5);
}

TEST_F(CongestionTest, TheGovernorLowersThePictureForBandwidthWhileNothingIsLost) {
    ScreenSession session;
    ASSERT_TRUE(session.connected());
    corvane::QualityLoop loop(hostPort(session.pair, session.sender));
    loop.start();

    // The queue of a router on the way, seconds deep: the host's sockets let every packet go, and
    // the link delivers them all, later and later.
    ASSERT_TRUE(corvane::testing::narrowLink(1000, 10000));
    const long long refusedBefore = refusedDatagrams();
    // A host whose processor is busy too may step down for "cpu" first, and stay there when that
    // level already fits the link; the link's limit then shows in the encoder held below it. A busy
    // machine may also drop packets itself, which the controller reports lost.
    const auto held = [&] { return session.sender->parameters().maxBitrateBps.value_or(0); };
    const auto lowered = [&] {
        const corvane::GovernorState& state = *loop.governor();
        const QString cause = state.cause.value_or(QString());
        return state.level > 0 && (cause == QLatin1String("bandwidth") ||
                                   (cause == QLatin1String("cpu") && held() > 0 && held() < 1'000'000) ||
                                   (cause == QLatin1String("loss") && session.machineDropped() > 0));
    };
    ASSERT_TRUE(waitUntil(lowered, 45000))
        << "level " << loop.governor()->level << ", cause "
        << loop.governor()->cause.value_or(QStringLiteral("none")).toStdString() << ", encoder held to "
        << held() << " bit/s, " << session.machineDropped() << " packets dropped by this machine";
    EXPECT_EQ(corvane::testing::linkDrops(), 0);
    EXPECT_EQ(refusedDatagrams() - refusedBefore, 0);
    EXPECT_LE(reportedLost(runTask(session.pair.host->stats())), session.machineDropped());
}
