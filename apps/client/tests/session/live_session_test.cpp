// Two desks through the local service with real peer connections, using what a live session
// offers beside the picture: chat both ways with the unread count, clipboard text fetched and sent
// within the grant (never this desk's authenticator key), and the inactivity limit that warns,
// is kept off by input and the keep button, and ends an idle session; the controller's choice of
// video quality changing what the host sends; and the host's window brought up by a request and
// minimised at the controller's request.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/clipboard.h"
#include "rtc/video_renderer.h"
#include "support/desk_fixture.h"
#include "support/stand_in_helper.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::kMediaPatience;
using corvane::testing::runEventsFor;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

constexpr qint64 kClockSlackMs = 20;

class LiveSessionTest : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        startService(service::ServiceConfig());
    }

    // Each desk exchanges text through a clipboard of its own, as two computers would.
    std::unique_ptr<DeskClient> desk(DeskStorage& storage, platform::Clipboard& clipboard,
                                     const QString& name,
                                     milliseconds inactivityMinute = std::chrono::minutes(1)) {
        storage.preferences.setValue("name", name);
        auto client = startDesk(storage, nullptr, [&](DeskClientSetup& setup) {
            setup.clipboard = &clipboard;
            setup.inactivityMinute = inactivityMinute;
            if (&storage == &hostStorage_) {
                setup.window = WindowControl(&hostWindow_);
            }
        });
        EXPECT_TRUE(waitUntil([&] { return client->online(); })) << client->error().toStdString();
        return client;
    }

    void startDesks(milliseconds hostMinute = std::chrono::minutes(1)) {
        host_ = desk(hostStorage_, hostClipboard_, "Office PC", hostMinute);
        controller_ = desk(controllerStorage_, controllerClipboard_, "Laptop");
    }

    void connect(const ConsentChoice& choice) {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
        runTask(host_->consent(true, std::nullopt, choice));
        ASSERT_TRUE(waitUntil(
            [&] {
                return host_->peerConnected() && controller_->peerConnected() &&
                       controller_->peerFeatures().has("media.renegotiate") &&
                       host_->peerFeatures().has("media.renegotiate");
            },
            kMediaPatience))
            << controller_->display().toStdString() << " / " << controller_->error().toStdString();
    }

    // The host's runner window: what the host asked of it.
    MethodChannel hostWindow_{QStringLiteral("com.corvane/window")};
    platform::MemoryClipboard hostClipboard_;
    platform::MemoryClipboard controllerClipboard_;
    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

QStringList shown(const DeskClient& desk) {
    QStringList lines;
    for (const ChatEntry& entry : desk.chatMessages()) {
        lines << entry.sender + ": " + entry.text;
    }
    return lines;
}

}  // namespace

TEST_F(LiveSessionTest, ChatAndClipboardTextTravelBothWaysWithinTheGrant) {
    startDesks();
    EXPECT_FALSE(controller_->canChat());
    EXPECT_FALSE(controller_->chat("before any session"));
    ConsentChoice choice;
    choice.clipboardFromHost = true;
    choice.clipboardToHost = true;
    connect(choice);
    ASSERT_TRUE(controller_->canChat());
    ASSERT_TRUE(host_->canChat());

    // Chat both ways; the host shows its chat, the controller does not.
    host_->setChatVisible(true);
    EXPECT_TRUE(controller_->chat("  Hello from the laptop  "));
    ASSERT_TRUE(waitUntil([&] { return host_->chatMessages().size() == 1; }));
    EXPECT_TRUE(host_->chat("Hi back"));
    ASSERT_TRUE(waitUntil([&] { return controller_->chatMessages().size() == 2; }));
    EXPECT_EQ(shown(*controller_), QStringList({"You:   Hello from the laptop  ", "Office PC: Hi back"}));
    EXPECT_EQ(shown(*host_), QStringList({"Laptop:   Hello from the laptop  ", "You: Hi back"}));
    EXPECT_EQ(controller_->chatUnread(), 1);
    EXPECT_EQ(host_->chatUnread(), 0);
    controller_->setChatVisible(true);
    EXPECT_EQ(controller_->chatUnread(), 0);

    // The controller fetches the host's clipboard, then sends its own.
    hostClipboard_.setText("text on the office PC");
    controller_->requestClipboard();
    EXPECT_EQ(controller_->clipboardStatus(), "Requesting the remote clipboard…");
    ASSERT_TRUE(waitUntil([&] { return controllerClipboard_.text() == "text on the office PC"; }));
    EXPECT_EQ(controller_->clipboardStatus(), "Remote clipboard copied to this device");
    EXPECT_EQ(host_->clipboardStatus(), "Clipboard text shared with your partner on request");

    controllerClipboard_.setText("text from the laptop");
    controller_->sendClipboard();
    EXPECT_EQ(controller_->clipboardStatus(), "Clipboard text sent");
    ASSERT_TRUE(waitUntil([&] { return hostClipboard_.text() == "text from the laptop"; }));
    EXPECT_EQ(host_->clipboardStatus(), "Partner text placed on this clipboard");

    // The host's sending of its own text.
    hostClipboard_.setText("pushed by the host");
    host_->sendClipboard();
    ASSERT_TRUE(waitUntil([&] { return controllerClipboard_.text() == "pushed by the host"; }));

    // This desk's authenticator key never leaves it, asked for or pushed.
    host_->authenticatorSecret = [] { return QStringLiteral("JBSWY3DPEHPK3PXP"); };
    hostClipboard_.setText("jbsw y3dp ehpk 3pxp");
    controller_->requestClipboard();
    ASSERT_TRUE(waitUntil([&] {
        return controller_->clipboardStatus() ==
               "The remote clipboard holds that desk's authenticator key, which is never sent";
    }));
    host_->sendClipboard();
    EXPECT_EQ(host_->clipboardStatus(), "Clipboard text not sent: it holds this desk's authenticator key");
    EXPECT_EQ(controllerClipboard_.text(), "pushed by the host");

    // Outside the grant: the host takes back writing to its clipboard.
    runTask(host_->setPermission("clipboard.write", false));
    ASSERT_TRUE(waitUntil([&] { return !controller_->clipboardDirection(true); }));
    EXPECT_THROW(controller_->sendClipboard(), StateError);
    EXPECT_TRUE(controller_->clipboardDirection(false));

    // The chat stays readable after the end, until the next session.
    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }, 10000));
    EXPECT_EQ(controller_->chatMessages().size(), 2);
    EXPECT_FALSE(controller_->canChat());
    EXPECT_FALSE(controller_->chat("after the end"));
    EXPECT_THROW(controller_->requestClipboard(), StateError);
}

TEST_F(LiveSessionTest, TheHostsWindowComesUpForARequestAndIsMinimisedAtTheControllersRequest) {
    corvane::testing::StandInHelper helper;
    QStringList asked;
    hostWindow_.setRunnerHandler([&](const QString& method, const QVariant&) {
        asked << method;
        return ChannelReply::success();
    });
    startDesks();
    ASSERT_TRUE(waitUntil([&] { return host_->inputSupported(); })) << host_->inputStatus().toStdString();
    host_->setControlEligible(true);
    ConsentChoice choice;
    choice.control = true;
    connect(choice);
    EXPECT_EQ(asked, QStringList{"present"});
    ASSERT_TRUE(waitUntil([&] { return controller_->canControl() && host_->remoteControlLive(); }));

    controller_->minimizeHostApp();
    EXPECT_EQ(controller_->notice(), "Asking the host to minimize Corvane…");
    ASSERT_TRUE(waitUntil([&] { return controller_->notice() == "Corvane was minimized on the remote."; }));
    EXPECT_EQ(asked, (QStringList{"present", "minimize"}));
    EXPECT_EQ(host_->minimizeNotice(), "Minimised at Laptop's request");

    // At once again: the host refuses, and its window stays as it is.
    controller_->minimizeHostApp();
    ASSERT_TRUE(waitUntil(
        [&] { return controller_->notice() == "The host did not minimize Corvane: try again in a moment"; }));
    EXPECT_EQ(asked, (QStringList{"present", "minimize"}));

    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->session(); }, 10000));
    EXPECT_EQ(host_->minimizeNotice(), "");
}

TEST_F(LiveSessionTest, AnIdleSessionIsWarnedKeptAndEndedWhileInputKeepsItAlive) {
    corvane::testing::StandInHelper helper;
    // One "minute" of the limit lasts a second here: five of them end an idle session after 5 s,
    // with the warning in the last one.
    startDesks(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return host_->inputSupported(); })) << host_->inputStatus().toStdString();
    host_->setControlEligible(true);
    host_->setInactivityMinutes(5);
    EXPECT_EQ(hostStorage_.preferences.value("corvane.inactivityMinutes"), QVariant(5));
    ConsentChoice choice;
    choice.control = true;
    connect(choice);
    ASSERT_TRUE(waitUntil([&] { return controller_->canControl(); }));

    // Input for longer than the limit keeps the session without a warning.
    bool warned = false;
    QObject watching;
    QObject::connect(controller_.get(), &DeskClient::changed, &watching,
                     [&] { warned = warned || controller_->inactivityEndsAt().has_value(); });
    QElapsedTimer busy;
    busy.start();
    while (busy.elapsed() < 7000) {
        controller_->sendInput({{"kind", "pointer_move"}, {"x", 0.5}, {"y", 0.5}});
        runEventsFor(250);
    }
    ASSERT_TRUE(host_->active());
    EXPECT_FALSE(warned);

    // Idle: the controller is warned, with a countdown on both sides.
    ASSERT_TRUE(waitUntil([&] { return controller_->inactivityEndsAt().has_value(); }, 8000));
    EXPECT_TRUE(host_->inactivityEndsAt().has_value());
    // The countdown is kept on the monotonic clock and shown on the wall clock: the two are read a
    // moment apart, and the wall clock may be stepped meanwhile, so a few milliseconds either way.
    const qint64 left = QDateTime::currentDateTime().msecsTo(*controller_->inactivityEndsAt());
    EXPECT_GT(left, 0);
    EXPECT_LE(left, 1000 + kClockSlackMs);
    // Keep session: the warning goes on both sides.
    controller_->keepSession();
    EXPECT_FALSE(controller_->inactivityEndsAt().has_value());
    ASSERT_TRUE(waitUntil([&] { return !host_->inactivityEndsAt().has_value(); }));

    // Nobody acts any more: warned again, then ended.
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }, 10000));
    EXPECT_TRUE(warned);
    EXPECT_EQ(host_->endReason(), "inactivity_timeout");
    EXPECT_EQ(controller_->display(), "Office PC ended the session after a period with no activity");
    EXPECT_FALSE(controller_->inactivityEndsAt().has_value());
    EXPECT_FALSE(host_->inactivityEndsAt().has_value());
}

TEST_F(LiveSessionTest, TheControllersQualityChoiceChangesWhatTheHostSends) {
    startDesks();
    connect(ConsentChoice());
    const auto received = [&](QSize size) {
        return waitUntil([&] { return controller_->videoRenderer()->frameSize() == size; }, kMediaPatience);
    };
    ASSERT_TRUE(received(QSize(1920, 1080)));
    ASSERT_TRUE(
        waitUntil([&] { return controller_->qualityText().startsWith("Auto · 1920×1080 · "); }, 10000))
        << controller_->qualityText().toStdString();

    // Best speed: the host scales its picture down by 1.5, without a new negotiation.
    controller_->setQualityMode("speed");
    EXPECT_EQ(controller_->qualityMode(), "speed");
    ASSERT_TRUE(received(QSize(1280, 720)));
    ASSERT_TRUE(
        waitUntil([&] { return controller_->qualityText().startsWith("Best speed · 1280×720 · "); }, 10000))
        << controller_->qualityText().toStdString();

    // Best quality: the full picture again; the choice is kept for the next sessions.
    controller_->setQualityMode("quality");
    ASSERT_TRUE(received(QSize(1920, 1080)));
    EXPECT_EQ(controllerStorage_.preferences.value("qualityMode"), QVariant("quality"));
    EXPECT_EQ(host_->error(), "");
    EXPECT_EQ(controller_->error(), "");
}
