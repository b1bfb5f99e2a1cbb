// The computer's sound between two desks with real peer connections. With a sound server of the
// test's own (PulseAudio with null outputs): a tone played on the host is heard on the controller
// once the controller asked and the host approved (its frequency measured in what the controller
// plays), muted and unmuted, and silent once the host takes "audio.listen" back. Without a sound
// server the host says why, and the controller cannot ask.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <optional>

#include "rtc/remote_audio.h"
#include "support/desk_fixture.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::kMediaPatience;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

constexpr int kRate = 48000;

// A PulseAudio server for this test alone, in the harness's private runtime folder, with two null
// outputs: the host's (the default, whose monitor the host captures) and one the controller's
// playback is moved to, so what the controller plays does not come back to the host.
class SoundServer {
public:
    ~SoundServer() {
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished(2000);
            }
        }
    }

    static bool installed() { return !QStandardPaths::findExecutable("pulseaudio").isEmpty(); }

    bool start() {
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes",
                                     "--log-level=error", "-L", "module-null-sink sink_name=host_out", "-L",
                                     "module-null-sink sink_name=controller_out", "-L",
                                     "module-native-protocol-unix auth-anonymous=1"});
        return server_.waitForStarted(5000) &&
               waitUntil(
                   [] {
                       return pactl({"set-default-sink", "host_out"}).has_value();
                   },
                   10000);
    }

    // pactl's output; none when it failed.
    static std::optional<QByteArray> pactl(const QStringList& arguments) {
        QProcess process;
        process.start("pactl", arguments);
        if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            return std::nullopt;
        }
        return process.readAllStandardOutput();
    }

    // The index of the playback stream this process opened, when there is one.
    static std::optional<QString> ownPlayback() {
        const auto listing = pactl({"list", "sink-inputs"});
        if (!listing) {
            return std::nullopt;
        }
        const QString pid = QString::number(QCoreApplication::applicationPid());
        for (const QString& block : QString::fromUtf8(*listing).split("Sink Input #", Qt::SkipEmptyParts)) {
            if (block.contains(QStringLiteral("application.process.id = \"%1\"").arg(pid))) {
                return block.section(QLatin1Char('\n'), 0, 0).trimmed();
            }
        }
        return std::nullopt;
    }

    // One second of what the stream plays, as mono 16-bit samples at 48 kHz.
    static std::vector<qint16> record(const QString& stream) {
        QProcess parec;
        parec.start("parec", {"--monitor-stream=" + stream, "--format=s16le", "--rate=48000", "--channels=1",
                              "--latency-msec=20"});
        parec.waitForStarted(5000);
        QByteArray data;
        QElapsedTimer elapsed;
        elapsed.start();
        while (data.size() < 2 * kRate * 1.3 && elapsed.elapsed() < 8000) {
            parec.waitForReadyRead(200);
            data += parec.readAllStandardOutput();
        }
        parec.kill();
        parec.waitForFinished(2000);
        // The first 0.3 s may still be the stream's start.
        data = data.mid(static_cast<qsizetype>(2 * kRate * 0.3));
        std::vector<qint16> samples(static_cast<std::size_t>(data.size() / 2));
        if (!samples.empty()) {
            std::memcpy(samples.data(), data.constData(), samples.size() * 2);
        }
        return samples;
    }

private:
    QProcess server_;
};

double rms(const std::vector<qint16>& samples) {
    double sum = 0;
    for (qint16 s : samples) {
        sum += double(s) * s;
    }
    return samples.empty() ? 0 : std::sqrt(sum / samples.size());
}

// The stream falls silent and stays so. What the sound server had already taken from the player
// still plays out, for longer on a busy machine.
void expectSilence(const QString& playback) {
    EXPECT_TRUE(waitUntil([&] { return rms(SoundServer::record(playback)) < 50; }, 5000)) << "still heard";
    EXPECT_LT(rms(SoundServer::record(playback)), 50);
}

// The frequency of a steady tone, from the spans between its upward zero crossings (with a little
// hysteresis): their median, so that what a busy machine drops from the stream (a stretch of
// silence, a skip) does not count as a slower tone.
double frequency(const std::vector<qint16>& samples) {
    std::vector<std::size_t> periods;
    std::optional<std::size_t> lastCrossing;
    bool low = true;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (low && samples[i] > 200) {
            if (lastCrossing) {
                periods.push_back(i - *lastCrossing);
            }
            lastCrossing = i;
            low = false;
        } else if (!low && samples[i] < -200) {
            low = true;
        }
    }
    if (periods.empty()) {
        return 0;
    }
    const auto middle = periods.begin() + static_cast<std::ptrdiff_t>(periods.size() / 2);
    std::nth_element(periods.begin(), middle, periods.end());
    return double(kRate) / double(*middle);
}

class LiveSoundTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        startService(service::ServiceConfig());
    }

    void TearDown() override {
        if (tone_.state() != QProcess::NotRunning) {
            tone_.kill();
            tone_.waitForFinished(2000);
        }
    }

    void startDesks() {
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
    }

    void connect() {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
        runTask(host_->consent(true));
        ASSERT_TRUE(waitUntil([&] { return controller_->hostAnswersSound(); }, kMediaPatience))
            << controller_->display().toStdString();
    }

    QProcess tone_;
    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

}  // namespace

TEST_F(LiveSoundTest, WithoutASoundServerTheHostSaysWhyAndTheControllerCannotAsk) {
    startDesks();
    ASSERT_TRUE(waitUntil([&] { return !host_->initializing(); }));
    EXPECT_FALSE(host_->canShareAudio());
    EXPECT_EQ(host_->audioUnavailableReason(), "No sound server is running for this desktop.");
    EXPECT_FALSE(host_->localCapabilities().contains("audio.listen"));
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(waitUntil([&] { return !controller_->soundRequestBlocked().isEmpty(); }));
    EXPECT_EQ(controller_->soundRequestBlocked(), "No sound server is running for this desktop.");
    EXPECT_FALSE(controller_->canRequestSound());
    EXPECT_FALSE(controller_->requestSound());
}

TEST_F(LiveSoundTest, ATonePlayedOnTheHostIsHeardOnTheControllerAfterApproval) {
    if (!SoundServer::installed()) {
        GTEST_SKIP() << "PulseAudio is not installed here";
    }
    SoundServer server;
    ASSERT_TRUE(server.start());
    tone_.start("gst-launch-1.0",
                {"-q", "audiotestsrc", "freq=660", "volume=0.5", "is-live=true", "!", "pulsesink"});
    ASSERT_TRUE(tone_.waitForStarted(5000));

    startDesks();
    ASSERT_TRUE(waitUntil([&] { return host_->canShareAudio(); }))
        << host_->audioUnavailableReason().toStdString();
    EXPECT_TRUE(host_->localCapabilities().contains("audio.listen"));
    QStringList prompts;
    host_->onSoundRequest = [&](const QString& id, const QString& title, const QString& body) {
        prompts << id << title << body;
    };
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(waitUntil([&] { return controller_->canRequestSound(); }));
    EXPECT_FALSE(controller_->hasRemoteAudio());

    // The controller asks; the person at the host approves.
    ASSERT_TRUE(controller_->requestSound());
    ASSERT_TRUE(controller_->soundRequest().has_value());
    EXPECT_EQ(controller_->soundRequest()->text, "Asking for sound…");
    ASSERT_TRUE(waitUntil([&] { return host_->hostSoundRequest().has_value(); }));
    EXPECT_EQ(prompts.mid(1), QStringList({"Sound request", "Laptop asks to hear this computer's sound"}));
    runTask(host_->answerSoundRequest(true, prompts[0]), kMediaPatience);
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto request = controller_->soundRequest();
            return request && request->state == "allowed";
        },
        kMediaPatience));
    EXPECT_EQ(controller_->soundRequest()->text, "The host is sharing this computer's sound.");
    ASSERT_TRUE(
        waitUntil([&] { return controller_->hasRemoteAudio() && controller_->remoteAudio()->playing(); },
                  kMediaPatience))
        << "sharing " << host_->sharingAudio() << ", sources:\n"
        << SoundServer::pactl({"list", "short", "source-outputs"}).value_or("?").toStdString();

    // What the controller plays is the host's tone.
    // The stream may not be listed yet, or be replaced while it starts: moved once it stays.
    std::optional<QString> playback;
    ASSERT_TRUE(waitUntil(
        [&] {
            playback = SoundServer::ownPlayback();
            return playback && SoundServer::pactl({"move-sink-input", *playback, "controller_out"});
        },
        10000))
        << SoundServer::pactl({"list", "sink-inputs"}).value_or("?").toStdString();
    std::vector<qint16> heard;
    ASSERT_TRUE(waitUntil(
        [&] {
            heard = SoundServer::record(*playback);
            return rms(heard) > 500;
        },
        20000))
        << "rms " << rms(heard);
    // 660 Hz, not the 440 Hz of the test tone a desk without a sound server would send.
    EXPECT_NEAR(frequency(heard), 660, 15);

    // Muted: silence; unmuted: the tone again.
    controller_->toggleRemoteAudio();
    EXPECT_TRUE(controller_->remoteAudioMuted());
    EXPECT_FALSE(controller_->remoteAudio()->playing());
    expectSilence(*playback);
    controller_->toggleRemoteAudio();
    EXPECT_TRUE(controller_->remoteAudio()->playing());
    EXPECT_TRUE(waitUntil([&] { return rms(SoundServer::record(*playback)) > 500; }, 10000));

    // The host takes "audio.listen" back: nothing more is heard.
    runTask(host_->setAudio(false));
    ASSERT_TRUE(waitUntil([&] { return !controller_->capabilities().contains("audio.listen"); }));
    EXPECT_FALSE(controller_->remoteAudio()->playing());
    expectSilence(*playback);
    EXPECT_EQ(host_->error(), "");
    EXPECT_EQ(controller_->error(), "");
}
