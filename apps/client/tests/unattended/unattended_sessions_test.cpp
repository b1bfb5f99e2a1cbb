// Unattended sessions between two desks through the local service with real peer connections:
// signing in by password, by password and authenticator code, and by a trusted device's key
// enrolled in an attended session; the lock-out after wrong passwords; and the sessions a change
// of the settings ends. No grant of an unattended session holds the computer's sound.
#include <gtest/gtest.h>

#include "service/unattended_access.h"
#include "support/desk_fixture.h"
#include "unattended/authenticator.h"
#include "unattended/controller_sign_in.h"
#include "unattended/encoding.h"
#include "unattended/lockout.h"
#include "unattended/policy.h"
#include "unattended/totp.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;
using unattended::ControllerAuthState;

namespace {

constexpr int kPatience = 30000;
const QString kPassword = QStringLiteral("correct horse battery");

class UnattendedSessions : public corvane::testing::DeskFixture {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        startService(service::ServiceConfig());
        host_ = onlineDesk(hostStorage_, "Office PC");
        controller_ = onlineDesk(controllerStorage_, "Laptop");
        ASSERT_NE(controller_->deviceIdentity(), nullptr);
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

TEST_F(UnattendedSessions, PasswordAndAuthenticatorCodeSignIn) {
    enableWithPassword();
    const QByteArray secret = unattended::Totp::newSecret();
    const QString base32 = unattended::base32Encode(secret);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(
        runTask(host_->enableTotp(base32, unattended::Totp::code(secret, unattended::Totp::stepAt(now)))));
    signInWithPassword(kPassword);
    ASSERT_TRUE(waitUntil([&] { return controller_->codeRequested(); }, kPatience))
        << controller_->display().toStdString() << " / " << host_->display().toStdString();
    // The code of the step after the one used when it was turned on.
    const std::int64_t step = *host_->policy().totp->lastStep + 1;
    controller_->submitCode(unattended::Totp::code(secret, step));
    ASSERT_TRUE(signedIn()) << controller_->display().toStdString() << " / "
                            << host_->display().toStdString();
    noSound();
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
    for (int attempt = 1; attempt <= 5; ++attempt) {
        runTask(guesser->request(host_->publicId(), true));
        ASSERT_TRUE(waitUntil([&] { return guesser->passwordRequested(); }, kPatience))
            << attempt << ": " << guesser->display().toStdString();
        guesser->submitPassword(QStringLiteral("a wrong password"));
        ASSERT_TRUE(waitUntil([&] { return !guesser->session() && !host_->session(); }, kPatience))
            << attempt;
    }
    // The host's answer to the fifth attempt may still be on its way when both sides have ended.
    EXPECT_TRUE(
        waitUntil([&] { return guesser->controllerAuth() == ControllerAuthState::LockedOut; }, kPatience))
        << guesser->authStatus().toStdString();
    EXPECT_EQ(guesser->authStatus(),
              QStringLiteral("Locked out after too many failed attempts. Try again in 15 minutes."));
    EXPECT_EQ(host_->authenticator().lockFor(guesser->deviceId()).seconds, 900);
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
