// Unattended sessions between two desks through the local service with real peer connections:
// signing in by password, by password and authenticator code, and by a trusted device's key
// enrolled in an attended session; the lock-out after wrong passwords; the sessions a change of
// the settings ends; files a grant takes without asking; the inactivity limit from sign-in; the
// screen chosen among the displays listed at sign-in; and control allowed at sign-in remembered. No
// grant of an unattended session holds the computer's sound.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/errors.h"
#include "files/file_transfer.h"
#include "platform/clipboard.h"

#include "support/desk_fixture.h"
#include "support/listing_helper.h"
#include "unattended/auth_texts.h"
#include "unattended/authenticator.h"
#include "unattended/controller_sign_in.h"
#include "unattended/device_identity.h"
#include "unattended/encoding.h"
#include "unattended/lockout.h"
#include "unattended/policy.h"
#include "unattended/totp.h"
#include "unattended/unattended_access.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::ListingHelper;
using corvane::testing::runTask;
using corvane::testing::waitUntil;
using unattended::ControllerAuthState;

namespace {

constexpr int kPatience = 30000;
const QByteArray kLaptopScreen = R"([{"id":"0","name":"eDP-1","width":1920,"height":1080,"primary":true}])";
const QByteArray kWithMonitor = R"([{"id":"0","name":"eDP-1","width":1920,"height":1080,"primary":true},)"
                                R"({"id":"1","name":"HDMI-1","width":2560,"height":1440,"primary":false}])";

const QString kPassword = QStringLiteral("correct horse battery");

class UnattendedSessions : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        startService(service::ServiceConfig());
        // The host's minutes of the inactivity limit are short; the limit is off unless a test sets it.
        hostStorage_.preferences.setValue("name", "Office PC");
        startHost();
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        ASSERT_NE(controller_->deviceIdentity(), nullptr);
    }

    // Starts the host anew, as after a restart of the program: it probes the input helper again.
    void startHost() {
        host_.reset();
        host_ = startDesk(hostStorage_, nullptr, [this](DeskClientSetup& setup) {
            setup.inactivityMinute = std::chrono::milliseconds(100);
            setup.clipboard = &hostClipboard_;
        });
        ASSERT_TRUE(waitUntil([&] { return host_->online(); })) << host_->error().toStdString();
    }

    void enableWithPassword() {
        runTask(host_->enableUnattended());
        runTask(host_->setUnattendedPassword(kPassword), 30000);
        ASSERT_TRUE(host_->advertiseUnattended());
    }

    void requestUnattended() {
        runTask(controller_->request(host_->publicId(), true));
        ASSERT_TRUE(waitUntil([&] { return controller_->session().has_value(); }));
    }

    bool signedIn() {
        return waitUntil(
            [&] {
                return controller_->controllerAuth() == ControllerAuthState::Authenticated &&
                       host_->capabilities().contains("screen.view") &&
                       host_->display().startsWith("Unattended session");
            },
            kPatience);
    }

    void signInWithPassword(const QString& password) {
        requestUnattended();
        ASSERT_TRUE(waitUntil([&] { return controller_->passwordRequested(); }, kPatience))
            << controller_->display().toStdString() << " / " << host_->display().toStdString();
        controller_->submitPassword(password);
    }

    // The controller is trusted during an attended session, then that session ends.
    void trustController() {
        runTask(controller_->request(host_->publicId()));
        ASSERT_TRUE(waitUntil([&] { return host_->pending(); }));
        runTask(host_->consent(true));
        ASSERT_TRUE(waitUntil([&] { return host_->canEnroll(); }, kPatience))
            << host_->display().toStdString();
        runTask(host_->startEnroll());
        ASSERT_TRUE(waitUntil([&] { return controller_->enrollRequest() != nullptr; }, kPatience));
        EXPECT_EQ(controller_->enrollRequest()->fingerprint, controller_->deviceIdentity()->fingerprint());
        runTask(controller_->answerEnroll(true));
        ASSERT_TRUE(waitUntil([&] { return host_->enrollCandidate() != nullptr; }, kPatience))
            << host_->enrollStatus().toStdString();
        EXPECT_EQ(host_->enrollCandidate()->fingerprint(), controller_->deviceIdentity()->fingerprint());
        runTask(host_->confirmEnroll({"screen.view", "chat"}));
        ASSERT_TRUE(waitUntil([&] { return controller_->trustNotice().contains("now trusts"); }, kPatience));
        runTask(controller_->end("controller_stopped"));
        bothEnded();
    }

    // The host captures the test X server's one screen whichever display it chose; chosen, when
    // given, gets the choice.
    void captureTheOneScreen(std::optional<std::optional<QString>>* chosen = nullptr) {
        const auto capture = host_->captureScreen;
        host_->captureScreen = [chosen, capture](DeskClient& desk, std::optional<QString> displayId,
                                                 bool sound) {
            if (chosen != nullptr) {
                *chosen = displayId;
            }
            return capture(desk, std::nullopt, sound);
        };
    }

    void bothEnded() {
        ASSERT_TRUE(waitUntil([&] { return !host_->session() && !controller_->session(); }, 15000))
            << host_->display().toStdString() << " / " << controller_->display().toStdString();
    }

    void noSound() {
        EXPECT_FALSE(host_->capabilities().contains("audio.listen"));
        EXPECT_FALSE(controller_->capabilities().contains("audio.listen"));
        EXPECT_FALSE(host_->sharingAudio());
    }

    DeskStorage hostStorage_;
    DeskStorage controllerStorage_;
    platform::MemoryClipboard hostClipboard_;
    std::unique_ptr<DeskClient> host_;
    std::unique_ptr<DeskClient> controller_;
};

}  // namespace

TEST_F(UnattendedSessions, PasswordSignsInAndAChangedPasswordEndsTheSession) {
    enableWithPassword();
    signInWithPassword(kPassword);
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    EXPECT_EQ(controller_->display(), QStringLiteral("Connected (unattended)"));
    noSound();
    runTask(host_->setUnattendedPassword(QStringLiteral("another long password")), 30000);
    bothEnded();
    EXPECT_EQ(host_->endReason(), QStringLiteral("unattended_changed"));
}

TEST_F(UnattendedSessions, TheScreenIsChosenAmongTheDisplaysListedAtSignIn) {
    ListingHelper helper(kLaptopScreen);
    startHost();
    ASSERT_TRUE(waitUntil([&] { return host_->inputSupported(); })) << host_->inputStatus().toStdString();
    enableWithPassword();
    runTask(host_->setUnattendedMonitor(QStringLiteral("HDMI-1")));
    helper.list(kWithMonitor);  // plugged in after the program started
    std::optional<std::optional<QString>> chosen;
    captureTheOneScreen(&chosen);
    signInWithPassword(kPassword);
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    EXPECT_EQ(chosen, std::optional<std::optional<QString>>(QStringLiteral("1")));
}

TEST_F(UnattendedSessions, ControlAllowedAtSignInIsRememberedWhenTheHostTurnsItOff) {
    ListingHelper helper(kLaptopScreen);
    startHost();
    ASSERT_TRUE(waitUntil([&] { return host_->inputSupported(); })) << host_->inputStatus().toStdString();
    enableWithPassword();
    runTask(host_->setPasswordCapabilities({"screen.view", "input.control"}));
    captureTheOneScreen();
    signInWithPassword(kPassword);
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    ASSERT_TRUE(waitUntil([&] { return controller_->canControl(); }))
        << controller_->controllerStatusLine().toStdString();
    runTask(host_->setPermission("input.control", false));
    ASSERT_TRUE(waitUntil([&] { return !controller_->canControl(); }));
    EXPECT_TRUE(
        controller_->controllerStatusLine().contains("View only · the host turned off keyboard and mouse"))
        << controller_->controllerStatusLine().toStdString();
}

TEST_F(UnattendedSessions, PasswordAndAuthenticatorCodeSignIn) {
    enableWithPassword();
    const QByteArray secret = unattended::Totp::newSecret();
    const QString base32 = unattended::base32Encode(secret);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(
        runTask(host_->enableTotp(base32, unattended::Totp::code(secret, unattended::Totp::stepAt(now)))));
    runTask(host_->setPasswordCapabilities({"screen.view", "clipboard.read"}));
    signInWithPassword(kPassword);
    ASSERT_TRUE(waitUntil([&] { return controller_->codeRequested(); }, kPatience))
        << controller_->display().toStdString() << " / " << host_->display().toStdString();
    // The code of the step after the one used when it was turned on.
    const std::int64_t step = *host_->policy().totp->lastStep + 1;
    controller_->submitCode(unattended::Totp::code(secret, step));
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    noSound();
    // The authenticator secret never leaves on the clipboard, in groups and lower case either.
    ASSERT_TRUE(waitUntil([&] { return host_->clipboardDirection(true); }, kPatience));
    hostClipboard_.setText(unattended::Totp::grouped(base32).toLower());
    host_->sendClipboard();
    EXPECT_EQ(host_->clipboardStatus(), "Clipboard text not sent: it holds this desk's authenticator key");
    runTask(host_->disableUnattended());
    bothEnded();
    EXPECT_EQ(host_->endReason(), QStringLiteral("unattended_changed"));
}

TEST_F(UnattendedSessions, TrustedDeviceSignsInWhileWrongPasswordsLockTheController) {
    enableWithPassword();
    trustController();

    // Five wrong passwords from a second controller lock it for 900 s.
    DeskStorage guesserStorage;
    std::unique_ptr<DeskClient> guesser = onlineDesk(guesserStorage, "Guesser");
    QElapsedTimer sinceLastGuess;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        runTask(guesser->request(host_->publicId(), true));
        ASSERT_TRUE(waitUntil([&] { return guesser->passwordRequested(); }, kPatience))
            << attempt << ": " << guesser->display().toStdString();
        sinceLastGuess.start();
        guesser->submitPassword(QStringLiteral("a wrong password"));
        ASSERT_TRUE(waitUntil([&] { return !guesser->session() && !host_->session(); }, kPatience))
            << attempt;
        if (attempt < 5) {
            // The ended session leaves the count of attempts on the guesser's line.
            EXPECT_TRUE(
                waitUntil([&] { return guesser->display() == unattended::wrongPasswordMessage(5 - attempt); },
                          kPatience))
                << attempt << ": " << guesser->display().toStdString();
        }
    }
    // The host's answer to the fifth attempt may still be on its way when both sides have ended.
    EXPECT_TRUE(
        waitUntil([&] { return guesser->controllerAuth() == ControllerAuthState::LockedOut; }, kPatience))
        << guesser->authStatus().toStdString();
    EXPECT_EQ(guesser->authStatus(),
              QStringLiteral("Locked out after too many failed attempts. Try again in 15 minutes."));
    // 900 s from the fifth attempt, counted down since (for seconds on a busy machine).
    const unattended::LockStatus lock = host_->authenticator().lockFor(guesser->deviceId());
    EXPECT_TRUE(lock.locked);
    EXPECT_LE(lock.seconds, 900);
    EXPECT_GE(lock.seconds, 900 - sinceLastGuess.elapsed() / 1000 - 1);
    EXPECT_TRUE(guesser->waitIsLockout(host_->publicId(), true));

    // The trusted device signs in with its key: no password asked.
    requestUnattended();
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    EXPECT_FALSE(controller_->capabilities().contains("input.control"));
    noSound();
    runTask(host_->disableUnattended());
    bothEnded();
}

TEST_F(UnattendedSessions, ASignatureOverAnotherConnectionIsRefused) {
    enableWithPassword();
    trustController();
    // The controller signs a transcript that names another connection's host certificate.
    const auto own = controller_->transcriptFor;
    controller_->transcriptFor = [own](DeskClient& client, QString nonce,
                                       QString purpose) -> QCoro::Task<std::optional<QString>> {
        std::optional<QString> transcript = co_await own(client, nonce, purpose);
        if (transcript) {
            QStringList lines = transcript->split('\n');
            lines[6] = QStringLiteral(
                "E7:EE:E7:61:5E:F3:5F:30:E4:9B:48:2E:15:CA:E7:50:07:20:1E:12:61:7B:0F:ED:A7:E1:64:77:96:FF:"
                "02:2B");
            transcript = lines.join('\n');
        }
        co_return transcript;
    };
    requestUnattended();
    bothEnded();
    EXPECT_EQ(host_->endReason(), QStringLiteral("authentication_failed"));
    EXPECT_EQ(controller_->controllerAuth(), ControllerAuthState::Failed);
    EXPECT_EQ(controller_->authStatus(),
              QStringLiteral("Authentication failed: wrong password or invalid device signature."));
    // A refused device key is not counted against the controller.
    EXPECT_FALSE(host_->authenticator().lockFor(controller_->deviceId()).locked);
}

TEST_F(UnattendedSessions, PausingEndsTheSessionAndRefusesTheNextSignIn) {
    enableWithPassword();
    int windowCalls = 0;
    QObject::connect(host_.get(), &DeskClient::windowWanted, [&] { ++windowCalls; });
    signInWithPassword(kPassword);
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    EXPECT_EQ(windowCalls, 1);
    runTask(host_->pauseUnattended());
    bothEnded();
    EXPECT_EQ(host_->endReason(), QStringLiteral("unattended_changed"));
    EXPECT_FALSE(host_->advertiseUnattended());

    // While paused no sign-in starts.
    try {
        runTask(controller_->request(host_->publicId(), true));
    } catch (const std::exception&) {
    }
    EXPECT_TRUE(waitUntil([&] { return !controller_->session() && !host_->session(); }, kPatience));
    EXPECT_FALSE(controller_->passwordRequested());
    EXPECT_EQ(windowCalls, 1);

    // Resumed, the password signs in again.
    runTask(host_->resumeUnattended());
    signInWithPassword(kPassword);
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
}

TEST_F(UnattendedSessions, AGrantThatTakesFilesSavesThemWithoutAskingAndOneWithoutRefusesThem) {
    QTemporaryDir downloads;
    QTemporaryDir sources;
    ASSERT_TRUE(downloads.isValid() && sources.isValid());
    const QString folder = downloads.path();
    host_->files().downloadsDirectory = [folder] { return std::optional<QString>(folder); };
    host_->files().freeBytes = [](const QString&) { return std::optional<qint64>(qint64(1) << 40); };
    const QString path = sources.filePath("report.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("quarterly figures");
    file.close();

    enableWithPassword();
    runTask(host_->setPasswordCapabilities({"screen.view", "files.send"}));
    signInWithPassword(kPassword);
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    ASSERT_TRUE(waitUntil([&] { return controller_->files().fileDirection(true); }, kPatience));
    runTask(controller_->files().sendFiles({path}));
    const QString saved = QDir(folder).filePath("Corvane/report.txt");
    // The file is written under its own name as it arrives: wait for all of it.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(saved).size() == 17; }, kPatience))
        << host_->files().status().toStdString();
    QFile arrived(saved);
    ASSERT_TRUE(arrived.open(QIODevice::ReadOnly));
    EXPECT_EQ(arrived.readAll(), QByteArray("quarterly figures"));

    // Taking files away from password sessions ends this one; the next is not offered files.
    runTask(host_->setPasswordCapabilities({"screen.view"}));
    bothEnded();
    EXPECT_EQ(host_->endReason(), QStringLiteral("unattended_changed"));
    signInWithPassword(kPassword);
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    EXPECT_FALSE(controller_->files().fileDirection(true));
    EXPECT_THROW(runTask(controller_->files().sendFiles({path})), StateError);
}

TEST_F(UnattendedSessions, TheInactivityLimitCountsFromSignIn) {
    enableWithPassword();
    host_->setInactivityMinutes(5);
    signInWithPassword(kPassword);
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    bothEnded();
    EXPECT_EQ(host_->endReason(), QStringLiteral("inactivity_timeout"));
}

TEST_F(UnattendedSessions, AVersionThatMustBeUpdatedRefusesUnattendedRequests) {
    enableWithPassword();
    service_->setReleases({{"releases", nlohmann::ordered_json::array()}, {"minimumVersion", "99.0.0"}});
    ASSERT_TRUE(service_->dropDesk(host_->deviceId().toStdString()));
    ASSERT_TRUE(waitUntil([&] { return host_->online() && host_->updateRequired(); }, 10000));
    runTask(controller_->request(host_->publicId(), true));
    bothEnded();
    EXPECT_EQ(host_->endReason(), QStringLiteral("host_rejected"));
    EXPECT_EQ(host_->hostNotice(),
              QStringLiteral("Refused an unattended request from Laptop: this version of Corvane must be "
                             "updated first."));
    EXPECT_FALSE(controller_->passwordRequested());
}
