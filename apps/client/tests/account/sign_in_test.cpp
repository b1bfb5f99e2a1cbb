// Signing in against the real local service: the e-mailed code, the two-step code, wrong and
// expired codes, the service's rate limits, and a service that requires an account.
#include <gtest/gtest.h>

#include "account/account_input.h"
#include "account/account_texts.h"
#include "account_fixture.h"
#include "util/totp.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class SignInTest : public corvane::testing::AccountFixture {
protected:
    // A service that requires accounts, on a clock the test moves: desks stay offline until they
    // sign in, and codes expire without waiting.
    void startRequiredService(service::Limits limits = {}) {
        service::ServiceConfig config;
        config.accounts = service::AccountsMode::Required;
        config.limits = limits;
        startService(config, &clock_);
    }

    service::ManualClock clock_{QDateTime::currentMSecsSinceEpoch()};
};

}  // namespace

TEST_F(SignInTest, AnEmailedCodeSignsInAndTheDeviceJoinsTheAccount) {
    DeskStorage storage;
    auto desk = onlineDesk(storage, "Front desk");
    EXPECT_EQ(desk->accountsMode(), AccountsMode::Optional);
    EXPECT_TRUE(desk->showSignIn());
    EXPECT_TRUE(desk->canSkipSignIn());
    EXPECT_FALSE(desk->signInBlocking());

    runTask(desk->startSignIn("  Ana.Lee@Example.ORG "));
    const AccountState& state = desk->accountState();
    EXPECT_TRUE(state.codeSent);
    EXPECT_EQ(state.signInEmail, "ana.lee@example.org");
    EXPECT_EQ(state.codeLength, 6);
    EXPECT_EQ(state.codeLifetimeSeconds, 600);
    EXPECT_EQ(desk->signInResendWait(), 1);  // as the service asked
    EXPECT_EQ(mailedCount("ana.lee@example.org"), 1);

    runTask(desk->verifySignIn(" " + mailedCode("ana.lee@example.org") + " "));
    EXPECT_TRUE(desk->signedIn());
    EXPECT_EQ(desk->account()->email, "ana.lee@example.org");
    EXPECT_FALSE(state.codeSent);
    EXPECT_FALSE(desk->showSignIn());
    EXPECT_TRUE(storage.secrets.entries().value(accountKey()).contains(desk->account()->accountId));

    // Signed in while online: the desk registers again with the account credential.
    ASSERT_TRUE(waitUntil([&] { return desk->boundToAccount(); })) << desk->error().toStdString();
    runTask(desk->refreshAccount());
    ASSERT_EQ(desk->accountDevices().size(), 1);
    EXPECT_EQ(desk->accountDevices().first().deviceId, desk->deviceId());
    EXPECT_EQ(desk->accountDevices().first().status, "online");
    EXPECT_TRUE(desk->otherAccountDevices().isEmpty());
    EXPECT_EQ(state.twoStepEnabled, false);

    // The next start is signed in from the secure store and registers as the account's device.
    const QString deviceId = desk->deviceId();
    desk.reset();
    auto again = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return again->online(); })) << again->error().toStdString();
    EXPECT_TRUE(again->signedIn());
    EXPECT_TRUE(again->boundToAccount());
    EXPECT_EQ(again->deviceId(), deviceId);
}

TEST_F(SignInTest, TwoStepAccountsAskForTheAuthenticatorOrARecoveryCode) {
    DeskStorage storage;
    auto desk = onlineDesk(storage, "Front desk");
    // Ana types a recovery code in lower case with a hyphen, Bob his authenticator's code spaced.
    const auto ana = service_->enableTwoStep("ana@example.org");
    const QString recovery = QString::fromStdString(ana.recoveryCodes.front()).toLower();
    const auto bob = service_->enableTwoStep("bob@example.org");
    const QString totp = QString::fromStdString(
        service::totpCode(bob.secret, QDateTime::currentSecsSinceEpoch() / service::kTotpStepSeconds));
    const std::pair<QString, QString> cases[] = {
        {"ana@example.org", recovery.left(5) + "-" + recovery.mid(5)},
        {"bob@example.org", totp.left(3) + " " + totp.mid(3)},
    };
    for (const auto& [email, typed] : cases) {
        runTask(desk->startSignIn(email));
        runTask(desk->verifySignIn(mailedCode(email)));
        const AccountState& state = desk->accountState();
        EXPECT_TRUE(state.twoStepPending);
        EXPECT_FALSE(state.codeSent);
        EXPECT_FALSE(desk->signedIn());

        const ApiError wrong = refusal(desk->verifyTwoStep("222222"));
        EXPECT_EQ(twoStepErrorText(wrong), "That code is not right. 4 attempts left.");
        EXPECT_TRUE(state.twoStepPending);

        const auto code = twoStepCode(typed);
        ASSERT_TRUE(code) << typed.toStdString();
        runTask(desk->verifyTwoStep(*code));
        EXPECT_TRUE(desk->signedIn());
        EXPECT_EQ(desk->account()->email, email);
        EXPECT_FALSE(state.twoStepPending);
        runTask(desk->refreshAccount());
        EXPECT_EQ(state.twoStepEnabled, true);
        runTask(desk->signOut());
    }
}

TEST_F(SignInTest, ASpentTwoStepChallengeGoesBackToTheEmailStep) {
    DeskStorage storage;
    auto desk = onlineDesk(storage, "Front desk");
    service_->enableTwoStep("ana@example.org");
    runTask(desk->startSignIn("ana@example.org"));
    runTask(desk->verifySignIn(mailedCode("ana@example.org")));
    for (int attempt = 0; attempt < 4; ++attempt) {
        refusal(desk->verifyTwoStep("222222"));
    }
    const ApiError last = refusal(desk->verifyTwoStep("222222"));
    EXPECT_EQ(last.code, QStringLiteral("TWO_STEP_INVALID"));
    const AccountState& state = desk->accountState();
    EXPECT_FALSE(state.twoStepPending);
    EXPECT_EQ(state.signInMessage, "That code is not right. Start again.");
    // Without a challenge the client refuses locally.
    const ApiError expired = refusal(desk->verifyTwoStep("222222"));
    EXPECT_EQ(expired.code, QStringLiteral("TWO_STEP_EXPIRED"));
    EXPECT_EQ(expired.message, "This sign-in has expired. Start again with a new email code.");
}

TEST_F(SignInTest, WrongCodesCountDownAndAnExpiredCodeNeedsANewOne) {
    startRequiredService();
    DeskStorage storage;
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return !desk->initializing(); }));
    const AccountState& state = desk->accountState();

    runTask(desk->startSignIn("ana@example.org"));
    const ApiError wrong = refusal(desk->verifySignIn("000000"));
    EXPECT_EQ(attemptsLeftOf(wrong), 4);
    EXPECT_EQ(desk->signInErrorText(wrong) + " " + attemptsLeftText(*attemptsLeftOf(wrong)),
              "That code is not right. 4 attempts left.");
    EXPECT_TRUE(state.signInChallengeId);  // still worth another try
    for (int attempt = 0; attempt < 3; ++attempt) {
        refusal(desk->verifySignIn("000000"));
    }
    const ApiError last = refusal(desk->verifySignIn("000000"));
    EXPECT_EQ(attemptsLeftOf(last), 0);
    EXPECT_EQ(attemptsLeftText(0), "Ask for a new one.");
    EXPECT_FALSE(state.signInChallengeId);
    EXPECT_TRUE(state.codeSent);  // the view stays on the code step, where only a new code helps
    const ApiError local = refusal(desk->verifySignIn(mailedCode("ana@example.org")));
    EXPECT_EQ(local.status, 410);
    EXPECT_EQ(desk->signInErrorText(local), "This code has expired. Ask for a new one.");

    clock_.advanceMs(61'000);
    runTask(desk->startSignIn("ana@example.org"));
    clock_.advanceMs(601'000);
    const ApiError expired = refusal(desk->verifySignIn(mailedCode("ana@example.org")));
    EXPECT_EQ(expired.code, QStringLiteral("OTP_EXPIRED"));
    EXPECT_FALSE(state.signInChallengeId);
    EXPECT_FALSE(desk->signedIn());
}

TEST_F(SignInTest, RateLimitsSayHowLongToWait) {
    service::Limits limits;
    limits.codesPerEmailPerHour = 2;
    limits.codesPerAddressPerHour = 2;
    startRequiredService(limits);
    DeskStorage storage;
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return !desk->initializing(); }));

    runTask(desk->startSignIn("ana@example.org"));
    const ApiError resend = refusal(desk->startSignIn("ana@example.org"));
    EXPECT_EQ(resend.cause, QStringLiteral("otp_resend"));
    EXPECT_EQ(desk->signInErrorText(resend),
              "A code was sent a moment ago. You can ask for a new one in 1 min.");
    EXPECT_GT(desk->signInResendWait(), 55);

    clock_.advanceMs(61'000);
    runTask(desk->startSignIn("ana@example.org"));
    clock_.advanceMs(61'000);
    const ApiError hourly = refusal(desk->startSignIn("ana@example.org"));
    EXPECT_EQ(hourly.cause, QStringLiteral("otp_hourly"));
    ASSERT_TRUE(hourly.retryAfter);
    EXPECT_TRUE(desk->signInErrorText(hourly).startsWith(
        "Too many codes were sent to this email address. Try again in 57 min"));
    EXPECT_GT(desk->signInResendWait(), 3000);

    const ApiError network = refusal(desk->startSignIn("bob@example.org"));
    EXPECT_EQ(network.cause, QStringLiteral("otp_address"));
    EXPECT_TRUE(desk->signInErrorText(network).startsWith(
        "Too many sign-in codes were asked for from your network. Try again in "));
    EXPECT_EQ(mailedCount("bob@example.org"), 0);
}

TEST_F(SignInTest, AddressesAreCheckedHereAndMailFailuresWorded) {
    DeskStorage storage;
    auto desk = onlineDesk(storage, "Front desk");
    for (const char* address : {"ana@example", "@example.org", "ana@@example.org", "ana lee@example.org"}) {
        const ApiError refused = refusal(desk->startSignIn(address));
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(desk->signInErrorText(refused), "Enter a valid email address.");
    }
    EXPECT_FALSE(desk->accountState().codeSent);

    service_->setMailUnavailable(true);
    const ApiError mail = refusal(desk->startSignIn("ana@example.org"));
    EXPECT_EQ(desk->signInErrorText(mail), "We could not send the code. Try again in a moment.");
    EXPECT_FALSE(desk->accountState().codeSent);
}

TEST_F(SignInTest, ARequiredAccountHoldsTheConnectionUntilSignedIn) {
    startRequiredService();
    DeskStorage storage;
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return !desk->initializing(); }));
    EXPECT_EQ(desk->accountsMode(), AccountsMode::Required);
    EXPECT_TRUE(desk->signInBlocking());
    EXPECT_TRUE(desk->showSignIn());
    EXPECT_FALSE(desk->canSkipSignIn());
    desk->skipSignIn();
    EXPECT_FALSE(desk->accountState().signInSkipped);
    EXPECT_FALSE(waitUntil([&] { return desk->online() || desk->connecting(); }, 1000));
    EXPECT_TRUE(desk->accountState().resumeAfterSignIn);

    signIn(*desk, "ana@example.org");
    ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
    EXPECT_TRUE(desk->boundToAccount());
    EXPECT_FALSE(desk->accountState().resumeAfterSignIn);
}
