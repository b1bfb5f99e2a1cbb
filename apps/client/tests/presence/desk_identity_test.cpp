// This desk's identity on its own, through its port: which identity a registration presents, what
// happens when the service refuses it, an identity the store failed to keep, and the wait shown
// while the desktop keyring is slow.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoroTimer>
#include <QTimer>
#include <deque>
#include <variant>
#include <vector>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "platform/memory_secure_store.h"
#include "presence/desk_identity.h"

using namespace corvane;
using corvane::testing::runTask;
using Json = nlohmann::ordered_json;

// Named, not anonymous: the test program is built in unity batches.
namespace desk_identity_test {

void ensureApp() {
    static int argc = 1;
    static char name[] = "desk_identity_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) {
        new QCoreApplication(argc, argv);
    }
}

const QString kEndpoint = QStringLiteral("https://desk.example");
const QString kKey = QStringLiteral("identity:https://desk.example");

// The service as the identity sees it: each registration answers the next scripted reply.
struct FakeService {
    std::deque<std::variant<Json, ApiError>> replies;
    std::vector<Json> bodies;
    int changes = 0;
    QStringList leftAccounts;  // "token/deviceId" of each device that left its account
    int accountsGone = 0;

    DeskIdentityPort port() {
        DeskIdentityPort port;
        port.changed = [this] { ++changes; };
        port.api = [this](QByteArray, QString, std::optional<Json> body, ApiAuth) -> QCoro::Task<Json> {
            bodies.push_back(body.value_or(Json()));
            auto reply = std::move(replies.front());
            replies.pop_front();
            if (auto* error = std::get_if<ApiError>(&reply)) {
                throw *error;
            }
            co_return std::get<Json>(reply);
        };
        port.capabilities = [] { return QStringList{QStringLiteral("screen.view")}; };
        port.registerAuth = [] { return ApiAuth::Device; };
        port.advertiseUnattended = [] { return false; };
        port.leaveAccount = [this](QString token, QString deviceId) -> QCoro::Task<> {
            leftAccounts << token + QLatin1Char('/') + deviceId;
            co_return;
        };
        port.accountGone = [this] { ++accountsGone; };
        return port;
    }
};

Json issued(const char* id) {
    return {{"deviceId", id}, {"token", std::string("token-") + id}, {"publicId", "123456789"}};
}

QString storedRecord(const char* id, const char* token) {
    return QString::fromStdString(Json{{"deviceId", id}, {"token", token}}.dump());
}

// A store whose reads take a while, as a desktop keyring that asks the person to unlock it.
class SlowStore final : public platform::SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString) override {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(1200);
        co_await timer;
        co_return std::nullopt;
    }
    QCoro::Task<> write(QString, QString) override { co_return; }
    QCoro::Task<> remove(QString) override { co_return; }
};

TEST(DeskIdentity, ARefusedIdentityIsDroppedAndTheDeskRegistersAnew) {
    ensureApp();
    struct Case {
        const char* name;
        std::optional<ApiError> refusal;  // the answer to the stored identity; none: accepted
        bool registersAnew;
        bool otherAccount;
    };
    const Case cases[] = {
        {"accepted", std::nullopt, false, false},
        {"unknown", ApiError(401, QStringLiteral("DEVICE_UNKNOWN"), QStringLiteral("no")), true, false},
        {"other account", ApiError(409, QStringLiteral("DEVICE_OTHER_ACCOUNT"), QStringLiteral("no")), true,
         true},
        {"sign-in needed", ApiError(401, QStringLiteral("SIGN_IN_REQUIRED"), QStringLiteral("no")), false,
         false},
        {"service failing", ApiError(500, std::nullopt, QStringLiteral("no")), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MemorySecureStore store;
        runTask(store.write(kKey, storedRecord("old", "old-token")));
        FakeService service;
        if (c.refusal) {
            service.replies.push_back(*c.refusal);
        }
        service.replies.push_back(issued("new"));
        DeskIdentity identity(store, service.port());
        identity.state().endpoint = kEndpoint;
        identity.state().deviceToken = QStringLiteral("old-token");

        const bool rethrown = c.refusal && !c.registersAnew;
        if (rethrown) {
            EXPECT_THROW(runTask(identity.registerDesk()), ApiError);
        } else {
            EXPECT_EQ(runTask(identity.registerDesk())["deviceId"], "new");
        }
        ASSERT_FALSE(service.bodies.empty());
        EXPECT_EQ(service.bodies.front()["deviceId"], "old");
        EXPECT_EQ(service.bodies.front()["token"], "old-token");
        EXPECT_EQ(identity.state().reRegistered, c.registersAnew);
        EXPECT_EQ(identity.state().otherAccount, c.otherAccount);
        // A device another account owns now takes what the service keeps for it along, with the
        // token it was using; any refused identity leaves the account's side of this desk.
        EXPECT_EQ(service.leftAccounts, c.otherAccount ? QStringList{"old-token/old"} : QStringList());
        EXPECT_EQ(service.accountsGone, c.registersAnew ? 1 : 0);
        if (c.registersAnew) {
            ASSERT_EQ(service.bodies.size(), 2u);
            EXPECT_FALSE(service.bodies.back().contains("deviceId"));
            EXPECT_TRUE(identity.state().deviceToken.isEmpty());
            // The store was proved writable before the service was asked for a new desk.
            EXPECT_EQ(store.entries().value(kKey), QStringLiteral("{}"));
        } else {
            EXPECT_EQ(store.entries().value(kKey), storedRecord("old", "old-token"));
        }
    }
}

TEST(DeskIdentity, AnIdentityTheStoreCouldNotKeepIsPresentedUntilItIsKept) {
    ensureApp();
    platform::MemorySecureStore store;
    FakeService service;
    service.replies = {issued("a"), issued("a"), issued("a")};
    DeskIdentity identity(store, service.port());
    identity.state().endpoint = kEndpoint;

    // A first start: the write check succeeds, then the store breaks before the issued identity is in.
    store.failWritesAfter(1);
    runTask(identity.registerDesk());
    EXPECT_FALSE(service.bodies.back().contains("deviceId"));
    EXPECT_THROW(runTask(identity.keepIdentity(QStringLiteral("a"), QStringLiteral("token-a"))),
                 KeyringUnavailable);
    EXPECT_EQ(store.entries().value(kKey), QStringLiteral("{}"));

    // The retry presents what the service issued, not a new desk, although the store holds none.
    runTask(identity.registerDesk());
    EXPECT_EQ(service.bodies.back()["deviceId"], "a");
    EXPECT_EQ(service.bodies.back()["token"], "token-a");

    store.failWritesAfter(100);
    runTask(identity.keepIdentity(QStringLiteral("a"), QStringLiteral("token-a")));
    EXPECT_EQ(store.entries().value(kKey), storedRecord("a", "token-a"));
    EXPECT_FALSE(identity.state().identityRecord.has_value());
    // An identity kept at another endpoint is never presented here.
    identity.state().identityRecord = IdentityRecord{
        QStringLiteral("b"), QStringLiteral("https://other.example"), QStringLiteral("token-b")};
    runTask(identity.registerDesk());
    EXPECT_EQ(service.bodies.back()["deviceId"], "a");
}

TEST(DeskIdentity, ASlowKeyringIsCountedWhileItIsWaitedFor) {
    ensureApp();
    SlowStore store;
    FakeService service;
    // The count at each change the shell is told of (on a busy machine the second's timer and the
    // store's answer may come in one go: the count is looked at when it is told, not by polling).
    std::vector<int> told;
    DeskIdentity* watched = nullptr;
    DeskIdentityPort port = service.port();
    port.changed = [&, counted = port.changed] {
        counted();
        told.push_back(watched->state().keyringWaits);
    };
    DeskIdentity identity(store, std::move(port));
    watched = &identity;
    service.changes = 0;
    EXPECT_EQ(runTask(identity.keyringRead(kKey)), std::nullopt);
    EXPECT_EQ(told, (std::vector<int>{1, 0}));  // the wait began, and it ended
    EXPECT_EQ(identity.state().keyringWaits, 0);

    // A quick operation is never shown, and a store failure reaches the caller as KeyringUnavailable.
    platform::MemorySecureStore quick;
    DeskIdentity fast(quick, service.port());
    quick.setAvailable(false);
    EXPECT_THROW(runTask(fast.keyringRead(kKey)), KeyringUnavailable);
    EXPECT_EQ(service.changes, 2);
}

}  // namespace desk_identity_test
