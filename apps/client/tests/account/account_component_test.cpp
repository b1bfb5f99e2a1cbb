// The account on its own, through its port: the service's demand of a sign-in and how a tab hands
// it to its hub, the waits before a new code with a clock the test moves, the stored account per
// endpoint, and a registration the service refuses because the desk is another account's.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "account/account.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"

using namespace corvane;
using corvane::testing::runTask;
using Json = nlohmann::ordered_json;
using std::chrono::milliseconds;

namespace {

// The rest of the client as the account sees it: the service answers through `answer`, which
// throws for a refusal.
struct FakeDesk {
    QString endpoint = QStringLiteral("https://one.example");
    milliseconds clock{1'000'000};
    bool online = false;
    bool connecting = false;
    bool trying = false;
    QString error;
    QStringList calls;
    QHash<QString, QString> keyring;
    std::function<Json(const QString& path)> answer = [](const QString&) { return Json::object(); };
    Account* hub = nullptr;

    QCoro::Task<Json> api(QString path) { co_return answer(path); }

    AccountPort port(Account*& self) {
        return AccountPort{
            .hub = [this, &self]() -> Account& { return hub != nullptr ? *hub : *self; },
            .endpoint = [this] { return endpoint; },
            .now = [this] { return clock; },
            .api = [this](QByteArray, QString path, std::optional<Json>, ApiAuth,
                          std::optional<milliseconds>) { return api(std::move(path)); },
            .keyringRead = [this](QString key) -> QCoro::Task<std::optional<QString>> {
                co_return keyring.contains(key) ? std::optional<QString>(keyring.value(key)) : std::nullopt;
            },
            .keyringWrite = [this](QString key, QString value) -> QCoro::Task<> {
                keyring.insert(key, value);
                co_return;
            },
            .keyringRemove = [this](QString key) -> QCoro::Task<> {
                keyring.remove(key);
                co_return;
            },
            .online = [this] { return online; },
            .connecting = [this] { return connecting; },
            .socketOpen = [] { return false; },
            .connectedOrTrying = [this] { return trying; },
            .stopReconnect = [this] { calls << QStringLiteral("stopReconnect"); },
            .disconnect = [this](QString, bool) -> QCoro::Task<> {
                calls << QStringLiteral("disconnect");
                co_return;
            },
            .connect = [this] { calls << QStringLiteral("connect"); },
            .error = [this] { return error; },
            .setError = [this](const QString& text) { error = text; },
            .connectErrorMessage = [](const std::exception&) { return QStringLiteral("Connection error"); },
            .readableError = [](std::exception_ptr) { return QStringLiteral("Something failed"); },
            .deviceToken = [] { return QStringLiteral("device-token"); },
            .deviceId = [] { return QStringLiteral("device-id"); },
            .identityKey = [] { return QStringLiteral("identity:test"); },
            .registration =
                [] {
                    return AccountRegistration{QStringLiteral("Desk"), {}, Json::object()};
                },
            .keepDeviceToken = [this](QString) -> QCoro::Task<> {
                calls << QStringLiteral("keepDeviceToken");
                co_return;
            },
            .registered = [this](const QString&,
                                 const QStringList&) { calls << QStringLiteral("registered"); },
            .forgetIdentity = [this]() -> QCoro::Task<> {
                calls << QStringLiteral("forgetIdentity");
                co_return;
            },
            .markOtherAccount = [this] { calls << QStringLiteral("markOtherAccount"); },
            .forgetDesk = []() -> QCoro::Task<> { co_return; },
            .bound = [this]() -> QCoro::Task<> {
                calls << QStringLiteral("bound");
                co_return;
            },
            .leaveAccount = [this](QString token, QString deviceId) -> QCoro::Task<> {
                calls << QStringLiteral("leaveAccount ") + token + QLatin1Char('/') + deviceId;
                co_return;
            },
            .accountGone = [this] { calls << QStringLiteral("accountGone"); },
            .devicesListed =
                [this](const QList<AccountDevice>& devices, milliseconds startedAt) {
                    calls << QStringLiteral("devicesListed %1 at %2")
                                 .arg(devices.size())
                                 .arg(startedAt.count());
                },
            .endOwnSession = []() -> QCoro::Task<> { co_return; },
            .announcement = [](const Json*) {},
            .changed = [] {},
        };
    }
};

struct Client {
    explicit Client(FakeDesk& desk) : account(desk.port(self)) { self = &account; }
    Account* self = nullptr;
    Account account;
};

ApiError refusal(int status, const char* code, std::optional<int> retryAfter = {}) {
    return ApiError(status, QString::fromLatin1(code), QStringLiteral("refused"), Json::object(), retryAfter);
}

class AccountTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            corvane::testing::makeApplication<QCoreApplication>("account_component_test");
        }
    }
};

}  // namespace

TEST_F(AccountTest, ADemandOfASignInIsTheHubsAndLeavesTheLinkAsTheStateAsks) {
    struct Case {
        const char* what;
        bool atTab;
        bool trying;
        bool online;
        bool connecting;
        bool disconnectNow;
        bool resumes;
        bool disconnects;
    };
    const Case cases[] = {
        {"offline hub", false, false, false, false, true, false, false},
        {"online hub", false, true, true, false, true, true, true},
        {"online hub, told not to drop the link", false, true, true, false, false, true, false},
        {"hub still connecting", false, true, false, true, true, true, false},
        {"online tab", true, true, true, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesk hubDesk;
        hubDesk.trying = c.trying;
        hubDesk.online = c.online;
        hubDesk.connecting = c.connecting;
        hubDesk.answer = [](const QString&) { return Json{{"accounts", "optional"}}; };
        Client hub(hubDesk);
        FakeDesk tabDesk;
        tabDesk.hub = &hub.account;
        Client tab(tabDesk);

        (c.atTab ? tab : hub).account.signInRequired(c.disconnectNow);

        const AccountState& shown = hub.account.state();
        EXPECT_TRUE(shown.signInRequired);
        EXPECT_FALSE(shown.signInMessage.isEmpty());
        EXPECT_EQ(shown.resumeAfterSignIn, c.resumes);
        EXPECT_EQ(hubDesk.calls.contains(QStringLiteral("disconnect")), c.disconnects);
        EXPECT_TRUE(hubDesk.calls.contains(QStringLiteral("stopReconnect")));
        EXPECT_TRUE(hubDesk.calls.contains(QStringLiteral("accountGone")));
        EXPECT_FALSE(tab.account.state().signInRequired);
        EXPECT_TRUE(tabDesk.calls.isEmpty());
        // The tab shows the hub's demand.
        EXPECT_TRUE(tab.account.signInBlocking());
    }
}

TEST_F(AccountTest, ANewCodeWaitsAsTheChallengeOrTheRateLimitSays) {
    struct Case {
        const char* what;
        std::function<Json(const QString&)> answer;
        milliseconds later;
        int wait;
    };
    const auto challenge = [](const QString&) {
        return Json{{"challengeId", "c1"}, {"resendAfterSeconds", 30}};
    };
    const auto limited = [](const QString&) -> Json { throw refusal(429, "RATE_LIMITED", 12); };
    const Case cases[] = {
        {"just sent", challenge, milliseconds(0), 30},
        {"a part of a second counts as a whole one", challenge, milliseconds(29'001), 1},
        {"the wait is over", challenge, milliseconds(30'000), 0},
        {"rate limited", limited, milliseconds(0), 12},
        {"rate limit over", limited, milliseconds(12'500), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesk desk;
        desk.answer = c.answer;
        Client client(desk);
        try {
            runTask(client.account.startSignIn(QStringLiteral("ann@example.com")));
        } catch (const ApiError&) {
        }
        desk.clock += c.later;
        EXPECT_EQ(client.account.signInResendWait(), c.wait);
    }
}

TEST_F(AccountTest, TheStoredAccountCountsOnlyAtItsEndpoint) {
    FakeDesk desk;
    const AccountInfo info{QStringLiteral("a1"), QStringLiteral("ann@example.com")};
    desk.keyring.insert(accountStorageKey(QStringLiteral("https://one.example")),
                        encodeStoredAccount(QStringLiteral("account-token"), info));
    Client client(desk);

    runTask(client.account.loadStoredAccount());
    EXPECT_TRUE(client.account.signedIn());
    EXPECT_EQ(client.account.account(), info);

    desk.endpoint = QStringLiteral("https://two.example");
    EXPECT_FALSE(client.account.signedIn());
    EXPECT_EQ(client.account.account(), std::nullopt);
    runTask(client.account.loadStoredAccount());
    EXPECT_FALSE(client.account.signedIn());
}

TEST_F(AccountTest, ARegistrationRefusedForAnotherAccountStartsOverAsANewDesk) {
    struct Case {
        const char* code;
        QStringList calls;
        bool error;
    };
    const Case cases[] = {
        {"DEVICE_OTHER_ACCOUNT",
         {"leaveAccount device-token/device-id", "disconnect", "forgetIdentity", "markOtherAccount",
          "connect"},
         false},
        {"DEVICE_BLOCKED", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FakeDesk desk;
        desk.answer = [&c](const QString&) -> Json { throw refusal(403, c.code); };
        Client client(desk);
        runTask(client.account.bindAccount());
        EXPECT_EQ(desk.calls, c.calls);
        EXPECT_EQ(!desk.error.isEmpty(), c.error);
    }
}

// A desk signed in at its endpoint of a service that runs accounts.
static void signInAtEndpoint(FakeDesk& desk, Client& client) {
    const AccountInfo info{QStringLiteral("a1"), QStringLiteral("ann@example.com")};
    desk.keyring.insert(accountStorageKey(desk.endpoint),
                        encodeStoredAccount(QStringLiteral("account-token"), info));
    runTask(client.account.loadStoredAccount());
    runTask(client.account.loadAuthConfig());
    desk.calls.clear();
}

TEST_F(AccountTest, JoiningTheAccountWhileOnlineIsTold) {
    for (const bool online : {true, false}) {
        SCOPED_TRACE(online ? "online" : "offline");
        FakeDesk desk;
        desk.online = online;
        Client client(desk);
        runTask(client.account.bindAccount());
        const QStringList expected = online ? QStringList{"registered", "bound"} : QStringList{"registered"};
        EXPECT_EQ(desk.calls, expected);
    }
}

TEST_F(AccountTest, SigningOutLetsTheDeviceLeaveOnItsOwnOnlyWhenTheServiceNoLongerKnowsTheAccount) {
    struct Case {
        const char* what;
        int status;  // the sign-out's refusal; 0: signed out
        const char* code;
        QStringList leaving;  // the calls about the account's side of this desk
        bool signedOut;
    };
    const Case cases[] = {
        {"signed out", 0, "", {"accountGone"}, true},
        {"account credential expired",
         401,
         "SIGN_IN_REQUIRED",
         {"leaveAccount device-token/device-id", "accountGone"},
         true},
        {"service failing", 500, "INTERNAL", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDesk desk;
        desk.answer = [&c](const QString& path) -> Json {
            if (path == QLatin1String("/v1/auth/sign-out") && c.status != 0) {
                throw refusal(c.status, c.code);
            }
            return path == QLatin1String("/v1/auth/config") ? Json{{"accounts", "optional"}} : Json::object();
        };
        Client client(desk);
        signInAtEndpoint(desk, client);
        try {
            runTask(client.account.signOut());
        } catch (const ApiError&) {
        }
        QStringList leaving;
        for (const QString& call : desk.calls) {
            if (call.startsWith(QLatin1String("leaveAccount")) || call == QLatin1String("accountGone")) {
                leaving << call;
            }
        }
        EXPECT_EQ(leaving, c.leaving);
        EXPECT_EQ(client.account.signedIn(), !c.signedOut);
    }
}

TEST_F(AccountTest, ARefreshHandsOnTheDevicesWithTheTimeItBegan) {
    FakeDesk desk;
    desk.answer = [](const QString& path) -> Json {
        if (path == QLatin1String("/v1/auth/config")) {
            return Json{{"accounts", "optional"}};
        }
        return Json{{"account", {{"accountId", "a1"}, {"email", "ann@example.com"}}},
                    {"devices", Json::array({{{"deviceId", "d1"}, {"status", "offline"}, {"wol", true}},
                                             {{"deviceId", "d2"}, {"status", "online"}}})}};
    };
    Client client(desk);
    signInAtEndpoint(desk, client);
    runTask(client.account.refresh());
    EXPECT_EQ(desk.calls, QStringList{"devicesListed 2 at 1000000"});
}
