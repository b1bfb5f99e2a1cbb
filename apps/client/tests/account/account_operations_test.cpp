// What a signed-in desk does with its account against the real local service: signing out, the
// service's demand of a sign-in, deleting the account, a device that belongs to another account,
// and accounts that belong to one endpoint each.
#include <gtest/gtest.h>

#include "account/account_texts.h"
#include "account_fixture.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class AccountOperationsTest : public corvane::testing::AccountFixture {
protected:
    // An online desk signed in to the account of the address, bound to it.
    std::unique_ptr<DeskClient> signedInDesk(DeskStorage& storage, const QString& email) {
        auto desk = onlineDesk(storage, "Front desk");
        signIn(*desk, email);
        EXPECT_TRUE(waitUntil([&] { return desk->boundToAccount(); })) << desk->error().toStdString();
        return desk;
    }

    static bool staysOffline(DeskClient& desk) {
        return !waitUntil([&] { return desk.online() || desk.connecting(); }, 1500);
    }
};

}  // namespace

TEST_F(AccountOperationsTest, SigningOutStopsTheDeskUntilItSignsInAgain) {
    DeskStorage storage;
    auto desk = signedInDesk(storage, "ana@example.org");
    const QString deviceId = desk->deviceId();
    runTask(desk->signOut());
    const AccountState& state = desk->accountState();
    EXPECT_FALSE(desk->signedIn());
    EXPECT_FALSE(desk->account());
    EXPECT_TRUE(state.signInRequired);
    EXPECT_TRUE(desk->signInBlocking());  // even where accounts are optional
    EXPECT_FALSE(desk->canSkipSignIn());
    EXPECT_EQ(state.signInEmail, "ana@example.org");  // offered again
    EXPECT_EQ(state.signInMessage, "");
    EXPECT_FALSE(storage.secrets.entries().contains(accountKey()));
    EXPECT_TRUE(staysOffline(*desk));
    EXPECT_TRUE(state.resumeAfterSignIn);

    signIn(*desk, "ana@example.org");
    ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
    EXPECT_EQ(desk->deviceId(), deviceId);
    EXPECT_TRUE(desk->boundToAccount());
}

TEST_F(AccountOperationsTest, TheServicesDemandOfASignInForgetsTheAccount) {
    DeskStorage storage;
    auto desk = signedInDesk(storage, "ana@example.org");
    ASSERT_TRUE(service_->signOutDesk(desk->deviceId().toStdString()));
    ASSERT_TRUE(waitUntil([&] { return !desk->online(); }));
    const AccountState& state = desk->accountState();
    EXPECT_TRUE(waitUntil([&] { return !storage.secrets.entries().contains(accountKey()); }));
    EXPECT_FALSE(desk->signedIn());
    EXPECT_EQ(state.signInMessage, "Sign in to continue.");
    EXPECT_TRUE(desk->showSignIn());
    EXPECT_TRUE(staysOffline(*desk));

    signIn(*desk, "ana@example.org");
    ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
    EXPECT_EQ(state.signInMessage, "");
}

TEST_F(AccountOperationsTest, DeletingTheAccountTakesAnEmailedCodeAndStartsTheDeskOver) {
    DeskStorage storage;
    auto desk = onlineDesk(storage, "Front desk");
    EXPECT_EQ(refusal(desk->requestDeletionCode()).code, QStringLiteral("SIGN_IN_REQUIRED"));
    signIn(*desk, "ana@example.org");
    ASSERT_TRUE(waitUntil([&] { return desk->boundToAccount(); }));
    const QString publicId = desk->publicId();
    const AccountState& state = desk->accountState();

    runTask(desk->requestDeletionCode());
    EXPECT_TRUE(state.deletionChallengeId);
    EXPECT_EQ(desk->deletionResendWait(), 1);
    const ApiError again = refusal(desk->requestDeletionCode());
    EXPECT_EQ(desk->signInErrorText(again),
              "A code was sent a moment ago. You can ask for a new one in 1 s.");

    const QString code = mailedCode("ana@example.org", "account_deletion");
    const QString wrong = code == "000000" ? "111111" : "000000";
    const ApiError refused = refusal(desk->deleteAccount(wrong));
    EXPECT_EQ(attemptsLeftOf(refused), 4);
    EXPECT_TRUE(state.deletionChallengeId);
    EXPECT_TRUE(desk->signedIn());

    EXPECT_EQ(runTask(desk->deleteAccount(" " + code + " ")), 1);
    EXPECT_FALSE(desk->signedIn());
    EXPECT_FALSE(state.deletionChallengeId);
    EXPECT_EQ(state.signInMessage, "Your account was deleted.");
    EXPECT_EQ(state.signInEmail, "");
    EXPECT_FALSE(state.signInRequired);  // accounts are optional here
    EXPECT_TRUE(desk->showSignIn());
    EXPECT_FALSE(desk->online());
    EXPECT_TRUE(desk->publicId().isEmpty());
    EXPECT_FALSE(storage.secrets.entries().contains(accountKey()));
    EXPECT_FALSE(storage.secrets.entries().contains(identityKey()));
    EXPECT_FALSE(storage.preferences.entries().contains("publicId"));

    // Skipping the sign-in connects as a new desk.
    desk->skipSignIn();
    runTask(desk->connect());
    ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
    EXPECT_NE(desk->publicId(), publicId);
    EXPECT_TRUE(desk->error().isEmpty()) << desk->error().toStdString();
}

TEST_F(AccountOperationsTest, ADeviceOfAnotherAccountRegistersAgainForTheNewOne) {
    DeskStorage storage;
    { auto desk = signedInDesk(storage, "ana@example.org"); }
    // The account record is gone from this computer; the desk still has Ana's device identity.
    runTask(storage.secrets.remove(accountKey()));
    auto desk = onlineDesk(storage, "Front desk");
    EXPECT_FALSE(desk->signedIn());
    const QString publicId = desk->publicId();

    signIn(*desk, "bob@example.org");
    ASSERT_TRUE(waitUntil([&] { return desk->online() && desk->boundToAccount(); }, 15000))
        << desk->error().toStdString();
    EXPECT_NE(desk->publicId(), publicId);
    EXPECT_EQ(desk->error(),
              "This device belongs to another account. This device was registered again, so its Corvane ID "
              "changed.");
    runTask(desk->refreshAccount());
    ASSERT_EQ(desk->accountDevices().size(), 1);
    EXPECT_EQ(desk->accountDevices().first().publicId, desk->publicId());
}

TEST_F(AccountOperationsTest, EachEndpointHasItsOwnAccount) {
    DeskStorage storage;
    auto desk = signedInDesk(storage, "ana@example.org");
    const QString first = endpoint_;
    service::ServiceConfig config;
    config.port = 0;
    service::Service other(config);
    QString problem;
    ASSERT_TRUE(other.start(&problem)) << problem.toStdString();
    const QString second = QStringLiteral("http://127.0.0.1:%1").arg(other.port());

    runTask(desk->goOffline());
    desk->useEndpoint(second);
    ASSERT_TRUE(waitUntil([&] { return desk->accountsMode() == AccountsMode::Optional; }));
    EXPECT_FALSE(desk->signedIn());
    EXPECT_FALSE(desk->account());
    EXPECT_TRUE(desk->showSignIn());
    EXPECT_TRUE(storage.secrets.entries().contains(QStringLiteral("account:") + first));

    desk->useEndpoint(first + "/");
    ASSERT_TRUE(waitUntil([&] { return desk->signedIn(); }));
    EXPECT_EQ(desk->account()->email, "ana@example.org");
}

TEST_F(AccountOperationsTest, ADeskThatTurnsOutUnavailableIsLookedUpAgainInTheAccount) {
    service::ServiceConfig config;
    config.limits.resendWaitMs = 0;  // two desks sign in to one account one after the other
    startService(config);
    DeskStorage laptopStorage;
    auto laptop = signedInDesk(laptopStorage, "ana@example.org");
    DeskStorage officeStorage;
    auto office = signedInDesk(officeStorage, "ana@example.org");
    const QString officeId = office->publicId();
    const auto officeStatus = [&] {
        const auto found = laptop->accountDeskById(officeId);
        return found ? found->status : QString();
    };
    runTask(laptop->refreshAccount());
    ASSERT_EQ(officeStatus(), "online");

    runTask(office->goOffline());
    // The account still lists the office desk as online, so the laptop asks; the service refuses.
    EXPECT_THROW(runTask(laptop->request(officeId)), ApiError);
    EXPECT_TRUE(waitUntil([&] { return officeStatus() == "offline"; }, 5000)) << officeStatus().toStdString();
}
