// Remote input between two desk clients through the local service and a real corvane-input: the
// controller's events reach an X client on the host's Xvfb display over the session's real control
// channel, the helper failures that would leave control dead reach the person at the host, and
// nothing reaches the host once either side stopped or the partner failed its check.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <memory>

#include "corvane/testing/narrow_link.h"
#include "input/native_input.h"
#include "rtc/capture_sources.h"
#include "rtc/video_renderer.h"
#include "session/session_record.h"
#include "support/desk_fixture.h"
#include "support/fake_back_end.h"
#include "support/screen_colour.h"
#include "support/x_event_recorder.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::EventRecorder;
using corvane::testing::runEventsFor;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class DeskInputTest : public corvane::testing::DeskFixture {
protected:
    void TearDown() override {
        controller_.reset();
        host_.reset();
        qunsetenv("CORVANE_INPUT_HELPER");
    }

    // Both desks online; the host probed its helper at start-up.
    void startDesks() {
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        // Its probe's helper is gone: what a test tells the fake back end reaches the next one.
        ASSERT_TRUE(waitUntil([&] {
            return !host_->initializing() && !host_->nativeInput().starting() && runningHelper() == 0;
        }));
        host_->setControlEligible(true);
    }

    // For the cases about what the host does with input: no screen capture and no peer
    // connection, only a stand-in for the session's control data channel.
    void startDesksWithoutMedia() {
        startDesks();
        for (DeskClient* desk : {host_.get(), controller_.get()}) {
            desk->startPeer = [](DeskClient&) -> QCoro::Task<> { co_return; };
            desk->captureScreen = [](DeskClient&, std::optional<QString>, bool) -> QCoro::Task<bool> {
                co_return false;
            };
        }
        connectControlChannel();
    }

    // Each message arrives on the other desk from the event loop, and goes to the handler the
    // channel's dispatcher uses for its type.
    void connectControlChannel() {
        controller_->controlSender = [this](const Json& message) {
            QTimer::singleShot(0, host_.get(), [this, message] {
                if (message.value("type", "") == "input") {
                    host_->remoteInput(message, QString::fromStdString(host_->session()->value("id", "")));
                }
            });
            return true;
        };
        host_->controlSender = [this](const Json& message) {
            QTimer::singleShot(0, controller_.get(), [this, message] {
                if (message.value("type", "") == "input.blocked") {
                    controller_->inputBlocked(message);
                }
            });
            return true;
        };
    }

    // The controller asks, the host allows keyboard and mouse.
    void startControlledSession() {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
        ConsentChoice choice;
        choice.control = true;
        runTask(host_->consent(true, std::nullopt, choice));
        ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));
    }

    static Json event(const char* text) { return Json::parse(text); }

    // The input helper this test process started (the host's); 0 when none runs.
    static pid_t runningHelper() {
        const QString helper = QFileInfo(QStringLiteral(CORVANE_INPUT_BINARY)).canonicalFilePath();
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = entry.toInt(&number);
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!number || !stat.open(QIODevice::ReadOnly)) {
                continue;
            }
            // pid (name) state ppid ...
            const QList<QByteArray> fields = stat.readAll().split(')').value(1).trimmed().split(' ');
            if (fields.value(1).toInt() == getpid() &&
                QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry)).canonicalFilePath() == helper) {
                return pid;
            }
        }
        return 0;
    }

    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

}  // namespace

TEST_F(DeskInputTest, AKeyAndAClickOfTheControllerReachAnXClientOnTheHostOverThePeerConnection) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    qunsetenv("CORVANE_INPUT_BACKEND");
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    startDesks();
    ASSERT_TRUE(host_->inputSupported()) << host_->inputStatus().toStdString();
    // Control is offered for a screen the helper can reach, and for no other.
    ASSERT_FALSE(host_->nativeInput().displays().empty());
    const QString screen = textOf(host_->nativeInput().displays()[0], "id");
    EXPECT_EQ(runTask(host_->controlTargetFor(screen)), screen);
    EXPECT_EQ(runTask(host_->controlTargetFor("no-such-screen")), std::nullopt);
    EventRecorder recorder(QStringLiteral(X_EVENT_RECORDER));
    startControlledSession();
    ASSERT_TRUE(controller_->canControl());
    // The real peer connection: the events go out only once the control channel is open.
    ASSERT_TRUE(waitUntil(
        [&] {
            return host_->peerConnected() && controller_->peerConnected() &&
                   controller_->peerFeatures().has("media.renegotiate");
        },
        15000))
        << controller_->display().toStdString() << " / " << controller_->error().toStdString();

    for (const char* text :
         {R"({"kind":"pointer_move","x":0.05,"y":0.05,"button":0})",
          R"({"kind":"pointer_down","x":0.05,"y":0.05,"button":0})",
          R"({"kind":"pointer_up","x":0.05,"y":0.05,"button":0})",
          R"({"kind":"key_down","code":"KeyA","key":"a"})", R"({"kind":"key_up","code":"KeyA","key":"a"})",
          // AltGr arrives as AltGraph, which presses nothing itself: the
          // character is typed, not Alt plus a letter.
          R"({"kind":"key_down","code":"AltRight","key":"AltGraph"})",
          R"({"kind":"key_down","code":"KeyE","key":"€"})", R"({"kind":"key_up","code":"KeyE","key":"€"})",
          R"({"kind":"key_up","code":"AltRight","key":"AltGraph"})"}) {
        controller_->sendInput(event(text));
    }
    EXPECT_TRUE(recorder.saw({"motion 96 54", "button_press 1", "button_release 1", "key_press 0x61",
                              "key_release 0x61", "key_press 0x20ac", "key_release 0x20ac"}))
        << recorder.output().toStdString();
    EXPECT_FALSE(recorder.output().contains("0xffe9")) << "Alt_L was pressed";
    EXPECT_FALSE(recorder.output().contains("0xffea")) << "Alt_R was pressed";
    EXPECT_EQ(host_->error(), "");
}

// A link that stalls between a tap's press and its release once left the key held on the host
// for the stall, and the X server typed it again and again: one tap of "q" across a 2 s stall gave
// 86, 37 and 48 presses.
TEST_F(DeskInputTest, ATapAcrossAStalledLinkIsTypedOnceOnTheHost) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    qunsetenv("CORVANE_INPUT_BACKEND");
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    startDesks();
    ASSERT_TRUE(host_->inputSupported()) << host_->inputStatus().toStdString();
    EventRecorder recorder(QStringLiteral(X_EVENT_RECORDER));
    startControlledSession();
    // Input goes out only on the open control channel: the host's features came over it.
    ASSERT_TRUE(waitUntil(
        [&] {
            return host_->peerConnected() && controller_->peerConnected() &&
                   controller_->peerFeatures().has("media.renegotiate");
        },
        30000))
        << controller_->display().toStdString() << " / " << controller_->error().toStdString();
    const auto linkBack = qScopeGuard([] { corvane::testing::openLink(); });

    controller_->sendInput(event(R"({"kind":"key_down","code":"KeyQ","key":"q"})"));
    ASSERT_TRUE(recorder.saw({"key_press 0x71"}, 30000)) << recorder.output().toStdString();
    // The link stalls: what either side sends waits in its queue, and goes on when it widens.
    ASSERT_TRUE(corvane::testing::narrowLink(8, 100000));
    controller_->sendInput(event(R"({"kind":"key_up","code":"KeyQ","key":"q"})"));
    runEventsFor(2000);
    ASSERT_TRUE(corvane::testing::widenLink());
    EXPECT_TRUE(recorder.saw({"key_release 0x71"}, 30000)) << recorder.output().toStdString();
    controller_->sendInput(event(R"({"kind":"key_down","code":"KeyW","key":"w"})"));
    controller_->sendInput(event(R"({"kind":"key_up","code":"KeyW","key":"w"})"));
    ASSERT_TRUE(recorder.saw({"key_release 0x77"}, 30000)) << recorder.output().toStdString();
    EXPECT_EQ(recorder.count("key_press 0x71"), 1) << recorder.output().toStdString();
    EXPECT_EQ(recorder.count("key_press 0x77"), 1) << recorder.output().toStdString();
}

TEST_F(DeskInputTest, AnUnreadableHelperReplyTurnsRemoteControlOffWhereBothSidesSeeIt) {
    // A helper that is fine until the session's grant, which it answers with a broken line.
    QTemporaryDir dir;
    const QString path = dir.filePath("helper.sh");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"sh(#!/bin/sh
exec sed -u -e '/"type":"capabilities"/{s/.*"requestId":"\([^"]*\)".*/{"ok":true,"requestId":"\1","result":{"supported":true}}/;b' -e '}' -e 's/.*/{broken/'
)sh");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("CORVANE_INPUT_HELPER", path.toLocal8Bit());
    startDesksWithoutMedia();
    ASSERT_TRUE(host_->inputSupported());
    startControlledSession();
    ASSERT_TRUE(controller_->canControl());

    controller_->sendInput(event(R"({"kind":"key_down","code":"KeyA","key":"a"})"));
    ASSERT_TRUE(waitUntil([&] { return !host_->error().isEmpty(); }));
    // Its stand-in that took over had nothing to let go of.
    EXPECT_EQ(
        host_->error(),
        "Remote keyboard and mouse were turned off: the input helper stopped. Allow control again to retry.");
    EXPECT_FALSE(host_->capabilities().contains("input.control"));
    EXPECT_FALSE(host_->nativeInput().running());
    EXPECT_TRUE(waitUntil([&] { return !controller_->canControl(); }));
}

// A helper killed while it held the controller's key left the key down on the host, and the X
// server repeated it without end (265 presses in 12 s); allowing control again, as the line said,
// did not stop it.
TEST_F(DeskInputTest, WhatAKilledHelperHeldIsLetGoAtOnceAndTheLineSaysSo) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    qunsetenv("CORVANE_INPUT_BACKEND");
    qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
    startDesksWithoutMedia();
    ASSERT_TRUE(host_->inputSupported()) << host_->inputStatus().toStdString();
    EventRecorder recorder(QStringLiteral(X_EVENT_RECORDER));
    startControlledSession();
    ASSERT_TRUE(controller_->canControl());
    controller_->sendInput(event(R"({"kind":"key_down","code":"KeyQ","key":"q"})"));
    ASSERT_TRUE(recorder.saw({"key_press 0x71"}, 30000)) << recorder.output().toStdString();
    const pid_t helper = runningHelper();
    ASSERT_GT(helper, 0);
    ASSERT_EQ(kill(helper, SIGKILL), 0);
    EXPECT_TRUE(recorder.saw({"key_release 0x71"}, 30000)) << recorder.output().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !host_->error().isEmpty(); }, 30000));
    EXPECT_EQ(host_->error(),
              "Remote keyboard and mouse were turned off: the input helper stopped, and what it held down "
              "was let go. Allow control again to retry.");
    EXPECT_EQ(recorder.count("key_press 0x71"), 1) << recorder.output().toStdString();
    EXPECT_FALSE(host_->nativeInput().running());
}

// The host's client goes away while its helper still works on the controller's input and more
// waits behind it: what runs on once the helper answers finds no session and reaches into nothing
// of the deleted client.
TEST_F(DeskInputTest, AHostDeletedWhileItsHelperWorksOnInputIsNotCalledBack) {
    // A helper that answers "input" requests only once "go" exists, everything else at once. Past
    // "go" it starts no process: the client kills a helper that has not stopped 2 s after "stop",
    // and on a busy machine a few processes take that long to start.
    QTemporaryDir dir;
    const QString path = dir.filePath("helper.sh");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"sh(#!/bin/sh
dir=${0%/*}
while IFS= read -r line; do
  id=${line#*'"requestId":"'}
  id=${id%%'"'*}
  case $line in
    *'"type":"input"'*)
      echo input >> "$dir/log"
      while [ ! -e "$dir/go" ]; do sleep 0.02; done ;;
  esac
  printf '{"ok":true,"requestId":"%s","result":{"supported":true}}\n' "$id"
  case $line in
    *'"type":"stop"'*) [ -e "$dir/go" ] && echo stopped >> "$dir/log" && exit 0 ;;
  esac
done
[ -e "$dir/go" ] && echo stopped >> "$dir/log"
)sh");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("CORVANE_INPUT_HELPER", path.toLocal8Bit());
    startDesksWithoutMedia();
    startControlledSession();
    ASSERT_TRUE(controller_->canControl());
    auto log = [&] {
        QFile file(dir.filePath("log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    controller_->sendInput(event(R"({"kind":"key_down","code":"KeyA","key":"a"})"));
    controller_->sendInput(event(R"({"kind":"key_up","code":"KeyA","key":"a"})"));
    ASSERT_TRUE(waitUntil([&] { return log().contains("input"); })) << log().toStdString();
    host_.reset();
    QFile(dir.filePath("go")).open(QIODevice::WriteOnly);
    // What waited settles without a session, and the session's helper is let go.
    EXPECT_TRUE(waitUntil([&] { return log().contains("stopped"); })) << log().toStdString();
}

// A helper slow to start cost every session: going online and the host's consent waited for it, a
// session started it twice, control stayed off though the host allowed it, and its failure line
// stayed beside working control in later sessions. Now nothing but input waits for it.
TEST_F(DeskInputTest, AHelperSlowToStartHoldsUpNothingButInputAndItsFailureLineGoesOnceControlWorks) {
    corvane::testing::FakeBackEnd fake;
    controller_ = onlineDesk(controllerStorage_, "Laptop");
    // The host's first start never answers; later ones are the real helper with its fake back end.
    QTemporaryDir dir;
    const QString path = dir.filePath("helper.sh");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral(R"sh(#!/bin/sh
dir=$(dirname "$0")
echo start >> "$dir/starts"
if [ "$(wc -l < "$dir/starts")" -le 1 ]; then
  exec sleep 60
fi
exec "%1" "$@"
)sh")
                     .arg(QStringLiteral(CORVANE_INPUT_BINARY))
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto starts = [&dir] {
        QFile file(dir.filePath("starts"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    };
    qputenv("CORVANE_INPUT_HELPER", path.toLocal8Bit());
    hostStorage_.preferences.setValue("name", "Office PC");
    host_ = startDesk(hostStorage_);
    ASSERT_TRUE(waitUntil([&] { return host_->online() && !host_->initializing(); }, 40000));
    EXPECT_TRUE(host_->nativeInput().starting()) << "online without waiting for the helper";
    EXPECT_TRUE(host_->inputSupported()) << "not known to be impossible";
    host_->setControlEligible(true);
    withoutMedia(*host_);
    withoutMedia(*controller_);
    connectControlChannel();
    // What the host tells the controller of its helper (the controller's line is made of it).
    QStringList told;
    const auto forward = host_->controlSender;
    host_->controlSender = [&told, forward](const Json& message) {
        if (message.value("type", "") == "input.blocked") {
            told << QString::fromStdString(message.value("reason", ""));
        }
        return forward(message);
    };

    // The session takes over the helper that still starts; consent does not wait for it.
    runTask(controller_->request(host_->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
    ConsentChoice choice;
    choice.control = true;
    runTask(host_->consent(true, std::nullopt, choice));
    ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));
    ASSERT_TRUE(host_->nativeInput().starting()) << "the consent came before the helper's answer";
    EXPECT_TRUE(host_->capabilities().contains("input.control")) << host_->error().toStdString();
    ASSERT_TRUE(waitUntil([&] { return controller_->canControl(); }));
    // The controller's heartbeat finds the helper still starting, and the controller learns so.
    runTask(host_->helperHeartbeat(QString::fromStdString(host_->session()->value("id", ""))));
    EXPECT_EQ(told, QStringList{"host_input_starting"});

    // It does not answer within 10 s of its start: control goes off, and both lines say why.
    ASSERT_TRUE(waitUntil([&] { return !host_->error().isEmpty(); }, 40000));
    EXPECT_EQ(host_->error(),
              "Remote keyboard and mouse were turned off: the input helper did not answer within 10 s of its "
              "start. Allow control again to retry.");
    EXPECT_TRUE(waitUntil([&] { return !controller_->canControl(); }));
    EXPECT_EQ(told, (QStringList{"host_input_starting", "host_input_failed"}));
    EXPECT_EQ(starts(), 1) << "one start for the desk's start and its session";
    runTask(host_->end(host_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }));

    // The next session starts the helper once more; control works and the host's line goes.
    startControlledSession();
    EXPECT_TRUE(host_->capabilities().contains("input.control")) << host_->error().toStdString();
    EXPECT_TRUE(waitUntil([&] { return controller_->canControl(); }));
    EXPECT_TRUE(waitUntil([&] { return host_->nativeInput().available(); }, 20000));
    EXPECT_TRUE(waitUntil([&] { return host_->error().isEmpty(); })) << host_->error().toStdString();
    EXPECT_EQ(starts(), 2);
}

TEST_F(DeskInputTest, ARefusedSystemConsentKeepsKeyboardAndMouseOffWithItsReason) {
    corvane::testing::FakeBackEnd fake;
    // The helper asks for the system's consent, as its probe at start-up says.
    fake.control(Json::parse(R"({"extraCapabilities":{"consent":"portal"}})"));
    startDesksWithoutMedia();
    ASSERT_TRUE(host_->inputSupported());
    // The helper started for the session asks for the system's consent, and the person says no.
    fake.control(Json::parse(R"({"extraCapabilities":{"consent":"portal"}})"));
    fake.control(Json::parse(R"({"consentError":{"code":"CONSENT_DENIED","message":"No"}})"));
    startControlledSession();
    EXPECT_EQ(host_->error(),
              "Keyboard and mouse stay off: the system dialog did not allow remote interaction.");
    EXPECT_FALSE(host_->capabilities().contains("input.control"));
    EXPECT_FALSE(controller_->canControl());
    EXPECT_FALSE(host_->consentPrompt().has_value());
}

TEST_F(DeskInputTest, InputMessagesCarryTheEpochAndARisingSequenceAndNothingLeavesWithoutControl) {
    corvane::testing::FakeBackEnd fake;
    startDesksWithoutMedia();
    std::vector<Json> sent;
    controller_->controlSender = [&](const Json& message) {
        sent.push_back(message);
        return true;
    };
    controller_->sendInput(event(R"({"kind":"release_all"})"));
    EXPECT_TRUE(sent.empty());
    startControlledSession();
    controller_->sendInput(event(R"({"kind":"release_all"})"));
    controller_->sendInput(event(R"({"kind":"key_down","code":"KeyA","key":"a"})"));
    ASSERT_EQ(sent.size(), 2u);
    Json first =
        Json::parse(R"({"v":1,"type":"input","permissionEpoch":0,"seq":1,"event":{"kind":"release_all"}})");
    first["permissionEpoch"] = controller_->epoch();
    EXPECT_EQ(sent[0], first);
    EXPECT_EQ(sent[1]["seq"], 2);
    EXPECT_EQ(controller_->controlSeq(), 2);
}

TEST_F(DeskInputTest, TheHelpersGrantFollowsControlOffAndOnAndTheEndReleasesWhatIsHeld) {
    corvane::testing::FakeBackEnd fake;
    startDesksWithoutMedia();
    startControlledSession();
    const auto pressesAndReleases = [&] {
        const std::vector<std::string> log = fake.log();
        return std::pair(std::count(log.begin(), log.end(), "button 0 down"),
                         std::count(log.begin(), log.end(), "button 0 up"));
    };
    const Json press = event(R"({"kind":"pointer_down","button":0})");
    controller_->sendInput(press);
    ASSERT_TRUE(waitUntil([&] { return pressesAndReleases() == std::pair(1L, 0L); }));

    // Turning control off takes the grant back, which lets go of the held button.
    runTask(host_->setControl(false));
    EXPECT_TRUE(waitUntil([&] { return pressesAndReleases() == std::pair(1L, 1L); }));
    ASSERT_TRUE(waitUntil([&] { return !controller_->canControl(); }));

    // On again under a newer epoch: the next input is granted afresh and applied.
    runTask(host_->setControl(true));
    ASSERT_TRUE(waitUntil([&] { return controller_->canControl(); }));
    controller_->sendInput(press);
    ASSERT_TRUE(waitUntil([&] { return pressesAndReleases() == std::pair(2L, 1L); }));

    runTask(controller_->end(controller_->ownStopCode()));
    EXPECT_TRUE(waitUntil([&] { return !host_->session() && pressesAndReleases() == std::pair(2L, 2L); }));
    EXPECT_FALSE(host_->nativeInput().running());
}

TEST_F(DeskInputTest, InputAfterStopReachesNothingWhileASlowServiceHearsOfTheEnd) {
    corvane::testing::FakeBackEnd fake;
    startDesksWithoutMedia();
    const auto presses = [&] {
        const std::vector<std::string> log = fake.log();
        return std::count(log.begin(), log.end(), "button 0 down");
    };
    const Json press = event(R"({"kind":"pointer_down","button":0})");
    const Json release = event(R"({"kind":"pointer_up","button":0})");
    for (const bool hostStops : {true, false}) {
        SCOPED_TRACE(hostStops ? "the host stops" : "the controller stops");
        service_->setAnswerDelay(0);
        startControlledSession();
        // The stand-in channel carries input to the host's session for as long as the host has it.
        const QString id = textOf(*host_->session(), "id");
        controller_->controlSender = [this, id](const Json& message) {
            QTimer::singleShot(0, host_.get(), [this, message, id] {
                if (message.value("type", "") == "input") {
                    host_->remoteInput(message, id);
                }
            });
            return true;
        };
        const long before = presses();
        controller_->sendInput(press);
        controller_->sendInput(release);
        ASSERT_TRUE(waitUntil([&] { return presses() == before + 1; }));

        // The service takes seconds to answer the end report, and to tell the partner.
        service_->setAnswerDelay(2500);
        DeskClient& stopping = hostStops ? *host_ : *controller_;
        bool stopped = false;
        const auto stop = [&]() -> QCoro::Task<> {
            co_await stopping.end(stopping.ownStopCode());
            stopped = true;
        };
        stop();
        EXPECT_FALSE(stopped);
        controller_->sendInput(press);
        controller_->sendInput(release);
        ASSERT_TRUE(
            waitUntil([&] { return stopped && !host_->session() && !controller_->session(); }, 15000));
        EXPECT_EQ(presses(), before + 1);
        if (hostStops) {
            EXPECT_FALSE(host_->nativeInput().running());
        }
    }
}

TEST_F(DeskInputTest, AnUnverifiedPartnerGetsNothingMoreAfterTheCheckAndItsInputReachesNothing) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    corvane::testing::FakeBackEnd fake;
    startDesks();
    // Once both descriptions went through, the service answers slowly: the host's end report then
    // waits seconds for it, which must not matter. (The rewrite outlives this body when an
    // assertion returns early, so it holds its flag itself.)
    auto answered = std::make_shared<bool>(false);
    service_->setSignalRewrite([this, answered](const std::string& kind, service::Json& payload) {
        // A party in the middle puts another certificate's fingerprint into the controller's offer,
        // so the desk that reaches the host is not the one the host was told of. Its first byte is
        // inverted, so it differs whatever the real one was.
        if (kind == "offer") {
            static const QRegularExpression fingerprint("(a=fingerprint:sha-256 )([0-9A-F]{2})");
            QString sdp = QString::fromStdString(payload["sdp"].get<std::string>());
            for (auto match = fingerprint.match(sdp); match.hasMatch();
                 match = fingerprint.match(sdp, match.capturedEnd())) {
                const int inverted = 0xFF ^ match.captured(2).toInt(nullptr, 16);
                sdp.replace(match.capturedStart(2), 2,
                            QStringLiteral("%1").arg(inverted, 2, 16, QLatin1Char('0')).toUpper());
            }
            payload["sdp"] = sdp.toStdString();
        } else if (kind == "answer") {
            *answered = true;
        } else if (*answered) {
            service_->setAnswerDelay(2500);
        }
    });
    // The screen is blue until the check failed, then red: no red picture may leave.
    const QRgb afterCheck = qRgb(255, 0, 0);
    corvane::testing::ScreenPainter screen;
    ASSERT_TRUE(screen.paint(qRgb(0, 0, 255)));
    int redPictures = 0;
    QObject watching;
    QObject::connect(controller_->videoRenderer(), &rtc::VideoRenderer::frameChanged, &watching, [&] {
        redPictures += corvane::testing::showsColour(controller_->videoRenderer()->latestFrame(), afterCheck);
    });
    startControlledSession();
    ASSERT_TRUE(controller_->canControl());
    const Json press = event(R"({"kind":"pointer_down","button":0})");
    const Json release = event(R"({"kind":"pointer_up","button":0})");
    QTimer clicks;
    QObject::connect(&clicks, &QTimer::timeout, [&] {
        controller_->sendInput(press);
        controller_->sendInput(release);
    });
    clicks.start(50);

    ASSERT_TRUE(
        waitUntil([&] { return host_->error().startsWith("The connection could not be verified"); }, 30000))
        << host_->display().toStdString() << " / " << host_->hostNotice().toStdString() << " / "
        << controller_->display().toStdString();
    ASSERT_TRUE(screen.paint(afterCheck));
    bool controllerHeardTheHost = false;
    bool hostHeardTheController = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            controllerHeardTheHost = controllerHeardTheHost || !controller_->peerFeatures().names.isEmpty();
            hostHeardTheController = hostHeardTheController || host_->peerHeartbeatSeq().has_value();
            return !host_->session() && !controller_->session();
        },
        20000));
    clicks.stop();
    EXPECT_EQ(redPictures, 0);
    EXPECT_FALSE(controllerHeardTheHost);
    EXPECT_FALSE(hostHeardTheController);
    const std::vector<std::string> log = fake.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "button 0 down"), 0);
    EXPECT_EQ(host_->hostNotice(), "The connection could not be verified; the session was ended for safety");
}

TEST_F(DeskInputTest, ACaptureForARequestThatEndedDuringTheHelpersConsentIsLetGo) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    corvane::testing::FakeBackEnd fake;
    // The helper asks for the system's consent, as its probe at start-up says.
    fake.control(Json::parse(R"({"extraCapabilities":{"consent":"portal"}})"));
    startDesks();
    for (DeskClient* desk : {host_.get(), controller_.get()}) {
        desk->startPeer = [](DeskClient&) -> QCoro::Task<> { co_return; };
    }
    // The helper asks for the system's consent before control can be granted; while that dialog
    // shows, the service ends the request.
    fake.control(Json::parse(R"({"extraCapabilities":{"consent":"portal"}})"));
    runTask(controller_->request(host_->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
    QObject::connect(host_.get(), &DeskClient::changed, host_.get(), [this] {
        if (host_->consentPrompt() && host_->session()) {
            EndOptions byService;
            byService.remote = true;
            byService.endedBy = QStringLiteral("controller");
            host_->end(QStringLiteral("request_cancelled"), byService);
        }
    });
    ConsentChoice choice;
    choice.control = true;
    try {
        runTask(host_->consent(true, std::nullopt, choice));
        ADD_FAILURE() << "the consent went through";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(), "Request is no longer active");
    }
    EXPECT_FALSE(host_->session());
    EXPECT_FALSE(host_->hasLocalStream());
}

TEST_F(DeskInputTest, TheGrantNamesTheCapturedScreenSoThatTheControllersPointerLandsOnIt) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        GTEST_SKIP() << "no X display";
    }
    // The host shares the screen that capture lists first...
    const std::vector<rtc::CaptureSource> sources = rtc::captureSources(QSize());
    ASSERT_FALSE(sources.empty());
    const QString captured = sources.front().target.displayId;
    corvane::testing::FakeBackEnd fake;
    startDesks();
    for (DeskClient* desk : {host_.get(), controller_.get()}) {
        desk->startPeer = [](DeskClient&) -> QCoro::Task<> { co_return; };
    }
    connectControlChannel();
    // ...while its helper knows a second screen to the right, the primary one.
    fake.control(
        Json{{"displays",
              {{{"id", captured.toStdString()}, {"width", 1920}, {"height", 1080}},
               {{"id", "DP-2"}, {"x", 1920}, {"width", 1280}, {"height", 1024}, {"primary", true}}}}});
    startControlledSession();
    // The session's helper may still start: its listing names the screen once it answered.
    EXPECT_TRUE(waitUntil([&] { return host_->controlDisplayId() == captured; }));

    controller_->sendInput(event(R"({"kind":"pointer_move","x":0.5,"y":0.5})"));
    const auto firstMove = [&]() -> std::optional<std::string> {
        for (const std::string& line : fake.log()) {
            if (line.starts_with("move ")) {
                return line;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return firstMove().has_value(); }));
    EXPECT_EQ(firstMove(), "move 960 540") << "the middle of the captured screen";
    EXPECT_THAT(fake.log(), ::testing::Contains("display " + captured.toStdString()));
}

TEST_F(DeskInputTest, ThePermissionSwitchForKeyboardAndMouseAsksWhatTurningControlOnAsks) {
    corvane::testing::FakeBackEnd fake;
    startDesksWithoutMedia();
    runTask(controller_->request(host_->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
    runTask(host_->consent(true, std::nullopt, ConsentChoice()));
    ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));
    const QString id = textOf(*host_->session(), "id");
    ASSERT_EQ(host_->hostPermissionChoices().first(), "input.control");

    // A screen that cannot take remote input offers no switch, and the switch does nothing.
    host_->setControlEligible(false);
    EXPECT_FALSE(host_->hostPermissionChoices().contains("input.control"));
    runTask(host_->setPermission("input.control", true, id));
    // The system's consent is asked first, and a refusal keeps control off with its reason.
    host_->setControlEligible(true);
    fake.control(Json::parse(R"({"extraCapabilities":{"consent":"portal"}})"));
    fake.control(Json::parse(R"({"consentError":{"code":"CONSENT_DENIED","message":"No"}})"));
    try {
        runTask(host_->setPermission("input.control", true, id));
        ADD_FAILURE() << "control was allowed without the system's consent";
    } catch (const StateError& e) {
        EXPECT_STREQ(e.what(),
                     "Keyboard and mouse stay off: the system dialog did not allow remote interaction");
    }
    EXPECT_EQ(host_->epoch(), 0) << "nothing reached the service";
    EXPECT_FALSE(controller_->canControl());

    // With the consent given, the switch allows control once the service says so.
    fake.control(Json::parse(R"({"consentResult":{"restoreToken":"t1"}})"));
    runTask(host_->setPermission("input.control", true, id));
    ASSERT_TRUE(waitUntil([&] { return controller_->canControl() && host_->remoteControlLive(); }));
    EXPECT_EQ(host_->epoch(), 1);

    // The keyboard dialog drops the line a broken-off typing left.
    controller_->typeText("a line long enough to be paced");
    controller_->stopTyping();
    EXPECT_TRUE(controller_->typingStatus().startsWith("Stopped after "))
        << controller_->typingStatus().toStdString();
    controller_->clearTypingStatus();
    EXPECT_EQ(controller_->typingStatus(), "");
}
