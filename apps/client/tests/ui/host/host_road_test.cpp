// The host's road on screen, against the local service: the consent dialog with its countdown and
// options, the screen picker with a picture of each screen (the harness's Xvfb), the narrowed
// grant that reaches both desks, a refusal, a request withdrawn while the dialog is open, the
// session banner of the live session; with real media, the prompt for a controller's request for
// sound asked from its toolbar, the chat's unread badge, and the inactivity banners on both sides.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include "platform/clipboard.h"
#include "support/desk_fixture.h"
#include "ui/elements/accessible_tree.h"
#include "ui/elements/fingerprint_text.h"
#include "ui/host/consent_dialog.h"
#include "ui/host/host_roads.h"
#include "ui/host/inactivity_banner.h"
#include "ui/host/screen_picker_dialog.h"
#include "ui/host/session_banner.h"
#include "ui/host/sound_request_dialog.h"
#include "ui/host/trust_roads.h"
#include "ui/session/return_to_session_bar.h"
#include "ui/session/session_page.h"
#include "ui/session/session_toolbar.h"
#include "unattended/device_identity.h"
#include "unattended/policy.h"
#include "wire/user_message.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

QCoro::Task<> runRecording(std::function<QCoro::Task<>()> action, QStringList* failures) {
    try {
        co_await action();
    } catch (const std::exception& error) {
        failures->append(userMessage(error));
    }
}

// Saves a picture of the widget when CORVANE_UI_SHOTS names a folder, for a look by eye.
void shoot(QWidget* widget, const QString& name) {
    const QString folder = qEnvironmentVariable("CORVANE_UI_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        widget->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

class HostRoadTest : public corvane::testing::DeskFixture {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // No input helper: keyboard and mouse cannot be offered here.
        qputenv("CORVANE_INPUT_HELPER", "/nonexistent/corvane-input");
        static int argc = 1;
        static char name[] = "host_road_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }

    void SetUp() override {
        service::ServiceConfig config;
        // Longer than the 60 s a request usually has: the countdown shows what it really has.
        config.limits.requestWindowMs = 300000;
        startService(config);
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        withoutMedia(*host_);
        withoutMedia(*controller_);
        ASSERT_TRUE(waitUntil([&] { return !host_->initializing(); }));
        startRoads();
    }

    void startRoads() {
        run_ = [this](std::function<QCoro::Task<>()> action) { runRecording(std::move(action), &failures_); };
        roads_ = std::make_unique<HostRoads>(*host_, nullptr, run_);
        QObject::connect(host_.get(), &DeskClient::changed, roads_.get(), &HostRoads::changed);
        QObject::connect(roads_.get(), &HostRoads::wantChanged, roads_.get(), &HostRoads::changed);
        QObject::connect(roads_.get(), &HostRoads::showNotice, roads_.get(),
                         [this](const QString& text, std::chrono::milliseconds) { notices_ << text; });
    }

    // The desks go before what they use: the list their actions record failures in (a request still
    // under way ends as its desk goes, and its action records that) and a clipboard of the test's.
    void TearDown() override {
        roads_.reset();
        host_.reset();
        controller_.reset();
    }

    void requestSession() {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending() && controller_->pending(); }));
    }

    ConsentDialog* consentDialog() {
        EXPECT_TRUE(
            waitUntil([&] { return qobject_cast<ConsentDialog*>(roads_->incomingDialog()) != nullptr; }));
        return qobject_cast<ConsentDialog*>(roads_->incomingDialog());
    }

    ScreenPickerDialog* picker() {
        EXPECT_TRUE(waitUntil(
            [&] { return qobject_cast<ScreenPickerDialog*>(roads_->incomingDialog()) != nullptr; }, 10000));
        return qobject_cast<ScreenPickerDialog*>(roads_->incomingDialog());
    }

    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
    QStringList failures_;
    QStringList notices_;
    RunAction run_;
    std::unique_ptr<HostRoads> roads_;
};

// Sessions with real media, so that the controller can ask for sound; the host says it can capture
// its sound (no sound server is needed to be asked, only to answer yes).
class HostSoundRoadTest : public HostRoadTest {
protected:
    static constexpr int kMediaPatience = 30000;

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        startService(service::ServiceConfig());
        hostStorage_.preferences.setValue("name", "Office PC");
        host_ = startDesk(hostStorage_, nullptr, [this](DeskClientSetup& setup) {
            setup.soundCheck = [] { return std::optional<QString>(); };
            setup.clipboard = &hostClipboard_;
        });
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        ASSERT_TRUE(waitUntil([&] { return host_->online() && host_->canShareAudio(); }));
        startRoads();
    }

    // A live session whose host can be asked for sound; the consent goes around the road.
    void connect(const ConsentChoice& choice = ConsentChoice()) {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending(); }));
        runTask(host_->consent(true, std::nullopt, choice), kMediaPatience);
        ASSERT_TRUE(waitUntil([&] { return controller_->canRequestSound(); }, kMediaPatience))
            << controller_->display().toStdString();
    }

    QDialog* soundPrompt() {
        EXPECT_TRUE(waitUntil(
            [&] { return roads_->soundDialog() != nullptr && roads_->soundDialog()->isVisible(); }));
        return roads_->soundDialog();
    }

    platform::MemoryClipboard hostClipboard_;

    static int openPrompts() {
        int open = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            open += widget->objectName() == "sound-request" && widget->isVisible() ? 1 : 0;
        }
        return open;
    }
};

// A live session (real media) whose host's minute of the inactivity limit lasts 2 s: a limit of 5
// warns both sides after 8 s, 2 s before the end.
class HostInactivityTest : public HostRoadTest {
protected:
    static constexpr std::chrono::milliseconds kMinute{2000};

    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        startService(service::ServiceConfig());
        hostStorage_.preferences.setValue("name", "Office PC");
        host_ = startDesk(hostStorage_, nullptr,
                          [](DeskClientSetup& setup) { setup.inactivityMinute = kMinute; });
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        ASSERT_TRUE(waitUntil([&] { return host_->online() && !host_->initializing(); }));
        host_->setInactivityMinutes(5);
        startRoads();
    }
};

template <typename T>
T* child(QWidget* parent, const char* name) {
    T* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace

TEST_F(HostRoadTest, TheConsentDialogShowsWhoAsksAndWhatIsLeft) {
    QElapsedTimer asked;
    asked.start();
    requestSession();
    ConsentDialog* dialog = consentDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(child<QLabel>(dialog, "consent-asker")->text(), "Laptop is asking to view this screen.");
    const QString id = controller_->publicId();
    EXPECT_EQ(child<QLabel>(dialog, "consent-desk-id")->text(),
              "Desk ID: " + id.left(3) + " " + id.mid(3, 3) + " " + id.mid(6));
    // The request has five minutes, and the countdown says what is left of them: no more, and no
    // less than the test has taken since it asked.
    const QString countdown = child<QLabel>(dialog, "consent-countdown")->text();
    const QRegularExpressionMatch shown =
        QRegularExpression(R"(^Answer within (\d+):(\d\d)\.$)").match(countdown);
    ASSERT_TRUE(shown.hasMatch()) << countdown.toStdString();
    const qint64 secondsLeft = shown.captured(1).toInt() * 60 + shown.captured(2).toInt();
    EXPECT_LE(secondsLeft, 300) << countdown.toStdString();
    EXPECT_GE(secondsLeft, 300 - asked.elapsed() / 1000 - 1) << countdown.toStdString();
    // A screen reader hears the time left, and a name for every control.
    QAccessibleInterface* spoken =
        QAccessible::queryAccessibleInterface(child<QLabel>(dialog, "consent-countdown"));
    EXPECT_EQ(spoken->text(QAccessible::Name), child<QLabel>(dialog, "consent-countdown")->text());
    EXPECT_EQ(corvane::testing::accessibilityFaults(dialog), "");
    // Without an input helper keyboard and mouse are unticked, disabled and say why.
    auto* control = child<QCheckBox>(dialog, "consent-input.control");
    EXPECT_FALSE(control->isEnabled());
    EXPECT_FALSE(control->isChecked());
    EXPECT_EQ(child<QLabel>(dialog, "consent-input.control-explanation")->text(), host_->inputStatus());
    EXPECT_TRUE(child<QCheckBox>(dialog, "consent-chat")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(dialog, "consent-clipboard.read")->isChecked());
    EXPECT_EQ(dialog->findChild<QCheckBox*>("consent-audio.listen"), nullptr);
    EXPECT_FALSE(child<QLabel>(dialog, "consent-update-reason")->isVisible());
    auto* accept = child<QPushButton>(dialog, "consent-accept");
    EXPECT_TRUE(accept->isEnabled());
    EXPECT_EQ(accept->accessibleName(), "Accept & choose screen");
    EXPECT_EQ(accept->text(), "Accept && choose screen");
    shoot(dialog, "consent-dialog");
}

TEST_F(HostRoadTest, AcceptingWithANarrowedGrantAndAChosenScreen) {
    requestSession();
    ConsentDialog* dialog = consentDialog();
    ASSERT_NE(dialog, nullptr);
    child<QCheckBox>(dialog, "consent-chat")->click();
    child<QCheckBox>(dialog, "consent-clipboard.write")->click();
    child<QPushButton>(dialog, "consent-accept")->click();

    ScreenPickerDialog* chooser = picker();
    ASSERT_NE(chooser, nullptr);
    // The harness's Xvfb has one screen: listed with its picture as "Entire screen".
    auto* row = chooser->findChild<QPushButton*>("source-screen:screen");
    if (row == nullptr) {
        const QList<QPushButton*> rows =
            chooser->findChildren<QPushButton*>(QRegularExpression("^source-screen:"));
        ASSERT_EQ(rows.size(), 1);
        row = rows.first();
    }
    EXPECT_EQ(row->accessibleName(), "Entire screen");
    const QString id = row->objectName().mid(QStringLiteral("source-").size());
    auto* preview = child<QLabel>(chooser, ("thumbnail-" + id.toStdString()).c_str());
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(preview->pixmap().isNull());
    shoot(chooser, "screen-picker");
    row->click();

    ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));
    const QSet<QString> granted{"screen.view", "files.send", "files.receive", "clipboard.write"};
    EXPECT_EQ(host_->capabilities(), granted);
    EXPECT_EQ(controller_->capabilities(), host_->capabilities());
    EXPECT_FALSE(host_->capabilities().contains("chat"));
    // The only screen takes keyboard and mouse even without the helper's listing: no view-only notice.
    EXPECT_TRUE(notices_.isEmpty()) << notices_.join(", ").toStdString();
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
    EXPECT_TRUE(waitUntil([&] { return !roads_->incomingRunning(); }));
}

TEST_F(HostRoadTest, AcceptingWhileThisVersionMustBeUpdatedOffersTheDownload) {
    QStringList mustUpdate;
    QObject::connect(roads_.get(), &HostRoads::updateRequired, roads_.get(),
                     [&](const QString& message) { mustUpdate << message; });
    requestSession();
    // The service raised its minimum version after the request arrived.
    service_->setRefusals({service::readRefusal({{"method", "POST"},
                                                 {"path", "/v1/sessions/*/consent"},
                                                 {"status", 409},
                                                 {"code", "UPDATE_REQUIRED"},
                                                 {"cause", "min_version"},
                                                 {"message", "Update Corvane to accept requests."}})});
    ConsentDialog* dialog = consentDialog();
    ASSERT_NE(dialog, nullptr);
    child<QPushButton>(dialog, "consent-accept")->click();
    ScreenPickerDialog* chooser = picker();
    ASSERT_NE(chooser, nullptr);
    const QList<QPushButton*> rows =
        chooser->findChildren<QPushButton*>(QRegularExpression("^source-screen:"));
    ASSERT_FALSE(rows.isEmpty());
    rows.first()->click();

    ASSERT_TRUE(waitUntil([&] { return !mustUpdate.isEmpty(); }));
    EXPECT_EQ(mustUpdate, QStringList{"Update Corvane to accept requests."});
    // Shown with its way to the download, not as a plain failure.
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
    EXPECT_FALSE(host_->session().has_value());
}

TEST_F(HostRoadTest, RejectingOrCancellingThePickerDeclinesOnce) {
    requestSession();
    ConsentDialog* dialog = consentDialog();
    ASSERT_NE(dialog, nullptr);
    child<QPushButton>(dialog, "consent-reject")->click();
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }));
    EXPECT_EQ(host_->hostNotice(), "You declined the request");
    EXPECT_EQ(controller_->display(), "Office PC declined the request");

    // The next request gets its own road; cancelling its picker declines it too.
    ASSERT_TRUE(waitUntil([&] { return !roads_->incomingRunning() && !controller_->requesting(); }));
    requestSession();
    dialog = consentDialog();
    ASSERT_NE(dialog, nullptr);
    child<QPushButton>(dialog, "consent-accept")->click();
    ScreenPickerDialog* chooser = picker();
    ASSERT_NE(chooser, nullptr);
    child<QPushButton>(chooser, "screen-picker-cancel")->click();
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }));
    EXPECT_EQ(host_->hostNotice(), "You declined the request");
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
}

TEST_F(HostRoadTest, AWithdrawnRequestClosesTheDialogAndIsNotAnswered) {
    requestSession();
    QPointer<ConsentDialog> dialog = consentDialog();
    ASSERT_TRUE(dialog);
    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->session(); }));
    EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return !roads_->incomingRunning(); }));
    EXPECT_EQ(roads_->incomingDialog(), nullptr);
    EXPECT_EQ(host_->hostNotice(), "Laptop cancelled the request");
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();

    // A new request has its own road and its own dialog.
    requestSession();
    ConsentDialog* next = consentDialog();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, dialog.data());
    EXPECT_TRUE(next->isVisible());
}

TEST_F(HostRoadTest, TheBannerOfALiveSessionOnBothSides) {
    requestSession();
    ConsentChoice choice;
    choice.chat = true;
    runTask(host_->consent(true, std::nullopt, choice));
    ASSERT_TRUE(waitUntil([&] { return host_->active() && controller_->active(); }));

    SessionBanner hostBanner(*host_, run_);
    hostBanner.resize(900, 200);
    hostBanner.show();
    ASSERT_TRUE(waitUntil([&] { return hostBanner.isVisible(); }));
    EXPECT_EQ(child<QLabel>(&hostBanner, "session-banner")->text(),
              "Sharing your screen with Laptop · View only");
    auto* stop = child<QPushButton>(&hostBanner, "session-stop");
    EXPECT_EQ(stop->text(), "Stop session");
    // A chip per capability the host may switch; the chat it granted shows as on.
    auto* chat = hostBanner.findChild<QAbstractButton*>("permission-chat");
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isChecked());
    EXPECT_EQ(chat->toolTip(), "Turn off");
    auto* notice = child<QLabel>(&hostBanner, "banner-notice");
    EXPECT_EQ(notice->height(), 17);
    shoot(&hostBanner, "session-banner-host");

    // The summary with control flipped keeps its room, hidden: where only it needs two lines, the
    // banner is already as tall as it.
    auto* summary = child<QLabel>(&hostBanner, "session-banner");
    auto* twin = child<QLabel>(&hostBanner, "session-banner-twin");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->text(), "Sharing your screen with Laptop · Control allowed");
    EXPECT_FALSE(twin->isVisible());
    bool onlyTwinWraps = false;
    for (int width = 900; width >= 200 && !onlyTwinWraps; width -= 4) {
        hostBanner.resize(width, 200);
        QCoreApplication::processEvents();
        const int room = summary->width();
        onlyTwinWraps = twin->heightForWidth(room) > summary->heightForWidth(room);
        if (onlyTwinWraps) {
            EXPECT_GE(summary->parentWidget()->height(), twin->heightForWidth(room)) << width;
        }
    }
    EXPECT_TRUE(onlyTwinWraps);
    hostBanner.resize(900, 200);

    // Narrow: "Stop", a Permissions button instead of the chips, one more notice line.
    hostBanner.resize(480, 200);
    EXPECT_EQ(stop->text(), "Stop");
    EXPECT_EQ(stop->toolTip(), "Stop session");
    EXPECT_TRUE(child<QPushButton>(&hostBanner, "permissions-open")->isVisibleTo(&hostBanner));
    EXPECT_FALSE(child<QWidget>(&hostBanner, "permission-chips")->isVisibleTo(&hostBanner));
    EXPECT_EQ(notice->height(), 34);
    shoot(&hostBanner, "session-banner-host-narrow");

    // Not narrow, but too narrow for the chips in one row: they wrap, each with its whole label.
    hostBanner.resize(560, 300);
    QCoreApplication::processEvents();
    auto* chips = child<QWidget>(&hostBanner, "permission-chips");
    ASSERT_TRUE(chips->isVisibleTo(&hostBanner));
    const QList<QToolButton*> shown = chips->findChildren<QToolButton*>();
    ASSERT_GE(shown.size(), 4);
    QSet<int> rows;
    for (QToolButton* chip : shown) {
        EXPECT_GE(chip->width(), chip->sizeHint().width()) << chip->text().toStdString();
        EXPECT_TRUE(chips->rect().contains(chip->geometry())) << chip->text().toStdString();
        rows.insert(chip->y());
    }
    EXPECT_GE(rows.size(), 2);
    shoot(&hostBanner, "session-banner-host-wrapped");

    // The keyboard's focus stays on a chip while the session refreshes the banner; Space there
    // turns chat off, which asks nothing and reaches the controller, and the focus stays on.
    hostBanner.resize(900, 200);
    hostBanner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&hostBanner));
    hostBanner.findChild<QAbstractButton*>("permission-chat")->setFocus();
    const auto chatFocused = [&] {
        QWidget* focused = QApplication::focusWidget();
        return focused != nullptr && focused->objectName() == "permission-chat";
    };
    ASSERT_TRUE(chatFocused());
    for (int refresh = 0; refresh < 3; ++refresh) {
        emit host_->changed();
    }
    EXPECT_TRUE(chatFocused());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return !controller_->capabilities().contains("chat"); }));
    ASSERT_TRUE(
        waitUntil([&] { return !hostBanner.findChild<QAbstractButton*>("permission-chat")->isChecked(); }));
    EXPECT_TRUE(chatFocused());

    SessionBanner controllerBanner(*controller_, run_);
    controllerBanner.resize(900, 120);
    controllerBanner.show();
    EXPECT_EQ(child<QPushButton>(&controllerBanner, "session-stop")->text(), "End session");
    EXPECT_FALSE(child<QLabel>(&controllerBanner, "banner-notice")->isVisibleTo(&controllerBanner));
    shoot(&controllerBanner, "session-banner-controller");

    stop->click();
    ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }));
    EXPECT_FALSE(hostBanner.isVisible());
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
}

TEST_F(HostSoundRoadTest, TheHostIsAskedOnceAndItsAnswerReachesTheController) {
    ASSERT_NO_FATAL_FAILURE(connect());
    // The controller asks from its toolbar.
    QWidget window;
    window.resize(1280, 200);
    auto* toolbar = new SessionToolbar(*controller_, run_, &window);
    toolbar->setGeometry(0, 0, 1280, 200);
    window.show();
    auto* sound = child<QPushButton>(toolbar, "toolbar-audio");
    ASSERT_TRUE(waitUntil([&] { return sound->isEnabled(); }));
    EXPECT_EQ(sound->text(), "Request sound");
    sound->click();
    EXPECT_EQ(sound->text(), "Asking for sound…");
    EXPECT_FALSE(sound->isEnabled());
    QPointer<QDialog> prompt = soundPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->findChild<QLabel*>("sound-request-title")->text(),
              "Laptop asks to hear this computer's sound");
    // More changes of the hub open no second prompt for the same request.
    roads_->changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(openPrompts(), 1);

    prompt->findChild<QPushButton*>("sound-request-deny")->click();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto request = controller_->soundRequest();
            return request && request->state == "denied";
        },
        kMediaPatience));
    EXPECT_EQ(sound->text(), "Request sound");
    EXPECT_FALSE(host_->hostSoundRequest().has_value());
    QCoreApplication::processEvents();
    EXPECT_EQ(roads_->soundDialog(), nullptr);
    EXPECT_EQ(openPrompts(), 0);
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
}

TEST_F(HostSoundRoadTest, ARequestThatGoesClosesThePromptUnanswered) {
    ASSERT_NO_FATAL_FAILURE(connect());
    ASSERT_TRUE(controller_->requestSound());
    QPointer<QDialog> prompt = soundPrompt();
    ASSERT_TRUE(prompt);
    runTask(controller_->end(controller_->ownStopCode()));
    ASSERT_TRUE(waitUntil([&] { return !host_->session(); }, kMediaPatience));
    EXPECT_TRUE(waitUntil([&] { return !prompt || !prompt->isVisible(); }));
    EXPECT_TRUE(waitUntil([&] { return roads_->soundDialog() == nullptr; }));
    EXPECT_EQ(openPrompts(), 0);
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
}

TEST_F(HostInactivityTest, BothBannersCountToTheRealDeadlineAndKeepSessionKeepsIt) {
    runTask(controller_->request(host_->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host_->pending(); }));
    runTask(host_->consent(true), 30000);
    ASSERT_TRUE(waitUntil([&] { return host_->peerConnected() && controller_->peerConnected(); }, 30000));
    QWidget hostWindow;
    QWidget controllerWindow;
    auto& hostBanner = *new InactivityBanner(*host_, &hostWindow);
    auto& controllerBanner = *new InactivityBanner(*controller_, &controllerWindow);
    hostWindow.show();
    controllerWindow.show();
    EXPECT_FALSE(hostBanner.isVisible());

    ASSERT_TRUE(waitUntil([&] { return hostBanner.isVisible() && controllerBanner.isVisible(); }, 20000));
    // The last minute before the end, shortened here to 2 s.
    for (InactivityBanner* banner : {&hostBanner, &controllerBanner}) {
        const QString shown = banner->findChild<QLabel*>("inactivity-countdown")->text();
        EXPECT_TRUE(shown == "Ending in 2 s \u2014 no activity" ||
                    shown == "Ending in 1 s \u2014 no activity")
            << shown.toStdString();
    }
    // Keeping it on the controller clears the warning on both sides.
    controllerBanner.findChild<QPushButton*>("keep-session")->click();
    EXPECT_FALSE(controllerBanner.isVisible());
    EXPECT_TRUE(waitUntil([&] { return !hostBanner.isVisible(); }));
    EXPECT_TRUE(host_->active() && controller_->active());
    // And on the host at its next warning.
    ASSERT_TRUE(waitUntil([&] { return hostBanner.isVisible(); }, 20000));
    hostBanner.findChild<QPushButton*>("keep-session")->click();
    EXPECT_FALSE(hostBanner.isVisible());
    EXPECT_TRUE(waitUntil([&] { return !controllerBanner.isVisible(); }));
    EXPECT_TRUE(host_->active());
}

TEST_F(HostSoundRoadTest, UnreadChatBadgesTheChatButtonAndTheReturnBar) {
    ASSERT_NO_FATAL_FAILURE(connect());
    QWidget window;
    window.resize(1280, 260);
    auto* toolbar = new SessionToolbar(*controller_, run_, &window);
    toolbar->setGeometry(0, 0, 1280, 200);
    auto* back = new ReturnToSessionBar(*controller_, &window);
    back->setGeometry(0, 200, 1280, 60);
    window.show();
    auto* badge = child<QLabel>(toolbar, "chat-badge");
    EXPECT_FALSE(badge->isVisible());

    ASSERT_TRUE(waitUntil([&] { return host_->canChat(); }));
    ASSERT_TRUE(host_->chat("Hello"));
    ASSERT_TRUE(waitUntil([&] { return badge->isVisible(); }));
    EXPECT_EQ(badge->text(), "1");
    EXPECT_EQ(child<QPushButton>(toolbar, "chat-files")->accessibleName(), "Chat & files, 1 new message");
    EXPECT_TRUE(back->findChild<QLabel*>()->text().endsWith(" 1 new message."))
        << back->findChild<QLabel*>()->text().toStdString();
    // Showing the chat reads it.
    controller_->setChatVisible(true);
    EXPECT_FALSE(badge->isVisible());
}

TEST_F(HostSoundRoadTest, AnUnattendedSessionSharesOnlyAfterSignInAndThenShowsItsSwitches) {
    runTask(host_->enableUnattended());
    runTask(host_->setUnattendedPassword(QStringLiteral("correct horse battery")), 30000);
    runTask(host_->setPasswordCapabilities({"screen.view", "chat"}));
    SessionBanner banner(*host_, run_);
    banner.resize(900, 200);
    banner.show();
    SessionPage page(*controller_, run_);
    page.resize(900, 500);
    page.show();
    auto* summary = child<QLabel>(&banner, "session-banner");
    auto* signingIn = child<QLabel>(&page, "remote-auth-status");

    runTask(controller_->request(host_->publicId(), true));
    ASSERT_TRUE(waitUntil([&] { return controller_->passwordRequested(); }, kMediaPatience))
        << controller_->display().toStdString();
    // The controller's view says where its sign-in stands.
    EXPECT_TRUE(signingIn->isVisible());
    EXPECT_EQ(signingIn->text(), controller_->authStatus());
    EXPECT_NE(signingIn->text(), "Authenticating with the host…");
    if (banner.isVisible()) {
        EXPECT_EQ(summary->text(), "Unattended request from Laptop · verifying, nothing is shared yet");
        EXPECT_FALSE(child<QWidget>(&banner, "permission-chips")->isVisibleTo(&banner));
    }

    controller_->submitPassword(QStringLiteral("correct horse battery"));
    ASSERT_TRUE(waitUntil([&] { return host_->capabilities().contains("chat"); }, kMediaPatience))
        << host_->display().toStdString();
    ASSERT_TRUE(waitUntil([&] { return summary->text().startsWith("Unattended session with Laptop"); }))
        << summary->text().toStdString();
    EXPECT_TRUE(banner.isVisible());
    EXPECT_TRUE(summary->text().startsWith("Unattended session with Laptop · View only"))
        << summary->text().toStdString();
    // What the grant holds can be switched off from here.
    EXPECT_TRUE(child<QWidget>(&banner, "permission-chips")->isVisibleTo(&banner));
    auto* chat = banner.findChild<QAbstractButton*>("permission-chat");
    ASSERT_NE(chat, nullptr);
    EXPECT_TRUE(chat->isChecked());
    EXPECT_TRUE(chat->isEnabled());
    shoot(&banner, "session-banner-unattended");
    chat->click();
    ASSERT_TRUE(waitUntil([&] { return !controller_->capabilities().contains("chat"); }));
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
}

TEST_F(HostSoundRoadTest, TheHostSendsItsClipboardFromTheBanner) {
    ConsentChoice choice;
    choice.clipboardFromHost = true;
    connect(choice);
    SessionBanner banner(*host_, run_);
    banner.resize(900, 200);
    banner.show();
    auto* send = child<QPushButton>(&banner, "send-clipboard");
    ASSERT_TRUE(waitUntil([&] { return send->isVisible() && send->isEnabled(); }));
    hostClipboard_.setText("from the office");
    send->click();
    ASSERT_TRUE(waitUntil([&] { return host_->clipboardStatus() == "Clipboard text sent"; }));
    EXPECT_EQ(child<QLabel>(&banner, "banner-notice")->text(), "Clipboard text sent");
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
}

// Both desks' trust prompts, as the main windows run them.
class TrustRoadTest : public HostSoundRoadTest {
protected:
    void SetUp() override {
        HostSoundRoadTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        runTask(host_->enableUnattended());
        runTask(host_->setUnattendedPassword(QStringLiteral("correct horse battery")), 30000);
        hostTrust_ = std::make_unique<TrustRoads>([this]() -> DeskClient& { return *host_; }, nullptr, run_);
        controllerTrust_ =
            std::make_unique<TrustRoads>([this]() -> DeskClient& { return *controller_; }, nullptr, run_);
        QObject::connect(host_.get(), &DeskClient::changed, hostTrust_.get(), &TrustRoads::changed);
        QObject::connect(controller_.get(), &DeskClient::changed, controllerTrust_.get(),
                         &TrustRoads::changed);
    }

    void TearDown() override {
        hostTrust_.reset();
        controllerTrust_.reset();
        HostSoundRoadTest::TearDown();
    }

    // Presses "Trust this device" in the host's banner once it can be pressed.
    void pressTrust(SessionBanner& banner) {
        QPushButton* trust = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            trust = banner.findChild<QPushButton*>("trust-device");
            return trust != nullptr && trust->isVisible() && trust->isEnabled();
        }));
        EXPECT_EQ(trust->text(), "Trust this device");
        // Without remote control nothing needs confirming here: the press starts the enrolment.
        trust->click();
    }

    QDialog* opened(const std::function<QDialog*()>& dialog) {
        EXPECT_TRUE(waitUntil([&] { return dialog() != nullptr && dialog()->isVisible(); }));
        return dialog();
    }

    std::unique_ptr<TrustRoads> hostTrust_;
    std::unique_ptr<TrustRoads> controllerTrust_;
};

TEST_F(TrustRoadTest, TrustingTheControllerThroughBothPromptsWithBothSidesStatusLines) {
    ASSERT_NO_FATAL_FAILURE(connect());
    SessionBanner banner(*host_, run_);
    banner.resize(900, 200);
    banner.show();
    SessionPage page(*controller_, run_);
    page.resize(900, 500);
    page.show();
    auto* controllerNotice = child<QLabel>(&page, "enroll-notice");
    EXPECT_FALSE(controllerNotice->isVisible());
    pressTrust(banner);

    // The controller compares its fingerprint and lets the host trust it.
    QDialog* request = opened([&] { return controllerTrust_->requestDialog(); });
    ASSERT_NE(request, nullptr);
    const QString fingerprint = controller_->deviceIdentity()->fingerprint();
    EXPECT_EQ(withoutBreaks(child<FingerprintText>(request, "enroll-request-fingerprint")->text()),
              fingerprint);
    EXPECT_EQ(corvane::testing::accessibilityFaults(request), "");
    EXPECT_FALSE(banner.findChild<QPushButton*>("trust-device")->isEnabled());
    child<QPushButton>(request, "enroll-request-trust")->click();
    ASSERT_TRUE(waitUntil([&] { return controllerNotice->isVisible(); }));
    EXPECT_EQ(controllerNotice->text(),
              "Office PC is adding this device as trusted. Fingerprint " + fingerprint);

    // The host sees the same fingerprint and chooses what the device may do.
    QDialog* choose = opened([&] { return hostTrust_->enrollDialog(); });
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->windowTitle(), "Trust Laptop for unattended access?");
    EXPECT_EQ(withoutBreaks(child<FingerprintText>(choose, "enroll-fingerprint")->text()), fingerprint);
    EXPECT_EQ(corvane::testing::accessibilityFaults(choose), "");
    // Remote input waits while the host's person chooses.
    auto* notice = child<QLabel>(&banner, "banner-notice");
    EXPECT_EQ(notice->text(), "Remote keyboard and mouse are paused while you answer");
    EXPECT_EQ(
        notice->toolTip(),
        "Remote keyboard and mouse are paused while you answer\nCompare the fingerprint with the controller "
        "screen.");
    auto* view = child<QCheckBox>(choose, "capability-screen.view");
    EXPECT_TRUE(view->isChecked());
    EXPECT_FALSE(view->isEnabled());
    EXPECT_TRUE(child<QCheckBox>(choose, "capability-input.control")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(choose, "capability-files.send")->isChecked());
    child<QCheckBox>(choose, "capability-chat")->click();
    child<QPushButton>(choose, "capability-confirm")->click();

    // The device is listed as trusted while its grant is still being stored: the button can show
    // before the notice that the storing finished.
    EXPECT_TRUE(waitUntil([&] { return notice->text() == "Laptop is now trusted for unattended access."; }))
        << notice->text().toStdString();
    auto* trusted = banner.findChild<QPushButton*>("already-trusted");
    ASSERT_NE(trusted, nullptr);
    EXPECT_EQ(trusted->text(), "Trusted device");
    EXPECT_FALSE(trusted->isEnabled());
    const auto* grant = host_->policy().grantFor(controller_->deviceId());
    ASSERT_NE(grant, nullptr);
    EXPECT_EQ(grant->capabilities, QStringList({"screen.view", "input.control"}));
    ASSERT_TRUE(waitUntil([&] {
        return controllerNotice->text() == "Office PC now trusts this device for unattended access.";
    }));
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
}

TEST_F(TrustRoadTest, DecliningOnEitherDeskStoresNothing) {
    // The banner stands before the session, as in the main window: its actions row comes up with
    // the trust button.
    SessionBanner banner(*host_, run_);
    banner.resize(900, 200);
    banner.show();
    ASSERT_NO_FATAL_FAILURE(connect());

    pressTrust(banner);
    QDialog* request = opened([&] { return controllerTrust_->requestDialog(); });
    ASSERT_NE(request, nullptr);
    child<QPushButton>(request, "enroll-request-decline")->click();
    ASSERT_TRUE(waitUntil(
        [&] { return controller_->trustNotice() == "You declined to let Office PC trust this device."; }));
    ASSERT_TRUE(waitUntil([&] { return host_->canEnroll(); }));

    // Accepted there, cancelled here.
    pressTrust(banner);
    request = opened([&] { return controllerTrust_->requestDialog(); });
    ASSERT_NE(request, nullptr);
    child<QPushButton>(request, "enroll-request-trust")->click();
    QDialog* choose = opened([&] { return hostTrust_->enrollDialog(); });
    ASSERT_NE(choose, nullptr);
    child<QPushButton>(choose, "capability-cancel")->click();
    ASSERT_TRUE(waitUntil([&] { return host_->enrollStatus() == "The device was not added."; }));
    EXPECT_EQ(host_->policy().grantFor(controller_->deviceId()), nullptr);
    EXPECT_EQ(child<QLabel>(&banner, "banner-notice")->text(), "The device was not added.");
    EXPECT_TRUE(failures_.isEmpty()) << failures_.join(", ").toStdString();
}
