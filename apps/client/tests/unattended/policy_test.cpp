// The stored policy: its JSON in both versions, what a load makes of bad data, and the choice of
// the display to share.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "unattended/encoding.h"
#include "unattended/policy.h"
#include "unattended/unattended_store.h"

using namespace corvane;
using namespace corvane::unattended;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;

namespace {

const std::string kKey = base64UrlNoPad(QByteArray(32, 'k')).toStdString();

J grant(const char* id) {
    return {{"deviceId", id},
            {"publicId", "111222333"},
            {"name", "Laptop"},
            {"publicKey", kKey},
            {"capabilities", {"screen.view", "chat"}},
            {"createdAt", "2024-01-02T03:04:05.000Z"}};
}

J passwordJson() {
    return {{"alg", "argon2id"},
            {"v", 19},
            {"m", 65536},
            {"t", 3},
            {"p", 1},
            {"salt", base64UrlNoPad(QByteArray(16, 's')).toStdString()},
            {"hash", base64UrlNoPad(QByteArray(32, 'h')).toStdString()},
            {"id", "pwid-0123456789a"}};
}

J totpJson() {
    return {{"secret", "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"},
            {"createdAt", "2024-01-02T03:04:05.000Z"},
            {"lastStep", 7}};
}

// A version 2 policy as it is stored, keys in their order.
J storedV2() {
    return {{"v", 2},
            {"enabled", true},
            {"grants", {grant("dev-a")}},
            {"password", passwordJson()},
            {"passwordCapabilities", {"screen.view", "files.send"}},
            {"monitor", "HDMI-1"},
            {"startAtLogin", false},
            {"endpoint", "https://desk.example"},
            {"paused", false},
            {"consentAt", "2024-01-02T03:04:05.000Z"},
            {"consentVersion", 2},
            {"totp", totpJson()},
            {"passwordFilesWithoutAsking", true}};
}

class PolicyStore : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureCoreApplication(); }
    platform::MemorySecureStore secrets;
    UnattendedStore store{secrets};
};

}  // namespace

TEST(Policy, Version2RoundTripsWithEveryField) {
    const UnattendedPolicy policy = UnattendedPolicy::fromJson(storedV2());
    EXPECT_TRUE(policy.enabled);
    EXPECT_TRUE(policy.advertise());
    ASSERT_NE(policy.grantFor("dev-a"), nullptr);
    EXPECT_EQ(policy.grantFor("dev-b"), nullptr);
    EXPECT_EQ(policy.password->id, QStringLiteral("pwid-0123456789a"));
    EXPECT_EQ(policy.totp->lastStep, 7);
    EXPECT_EQ(policy.toJson(), storedV2());
}

TEST(Policy, ReadsVersion1AndDefaults) {
    const J minimal{{"v", 1}, {"grants", J::array()}};
    const UnattendedPolicy policy = UnattendedPolicy::fromJson(minimal);
    EXPECT_FALSE(policy.enabled);
    EXPECT_TRUE(policy.startAtLogin);                    // absent: on
    EXPECT_TRUE(policy.passwordCapabilities.isEmpty());  // absent: empty, not the default
    EXPECT_EQ(policy.password, nullptr);
    EXPECT_FALSE(policy.hasMethod());
    EXPECT_EQ(UnattendedPolicy().passwordCapabilities, QStringList{"screen.view"});
    J v1WithCode = minimal;
    v1WithCode["totp"] = totpJson();
    EXPECT_NE(UnattendedPolicy::fromJson(v1WithCode).totp, nullptr);
    EXPECT_EQ(UnattendedPolicy::fromJson(v1WithCode).toJson()["v"], 2);
    J loose = minimal;
    loose["enabled"] = "true";
    loose["paused"] = 1;
    loose["consentAt"] = "not a time";
    loose["consentVersion"] = "2";
    loose["passwordCapabilities"] = {"audio.listen", "chat", 3};
    const UnattendedPolicy read = UnattendedPolicy::fromJson(loose);
    EXPECT_FALSE(read.enabled);
    EXPECT_FALSE(read.paused);
    EXPECT_EQ(read.consentAt, std::nullopt);
    EXPECT_EQ(read.consentVersion, std::nullopt);
    EXPECT_EQ(read.passwordCapabilities, QStringList{"chat"});
}

TEST(Policy, RefusesWhatCannotBeReadAsAWhole) {
    struct Case {
        const char* key;
        J value;
        const char* message;  // nullptr: any error
    };
    J badGrant = grant("x");
    badGrant["publicKey"] = "short";
    J badTotp = totpJson();
    badTotp["secret"] = base32Encode(QByteArray(9, 'x')).toStdString();
    const std::vector<Case> cases{
        {"v", 3, "Unknown policy version"},
        {"v", "2", "Unknown policy version"},
        {"totp", nullptr, "Policy version 2 without its code"},
        {"grants", {grant("a"), badGrant}, "Invalid pinned key"},
        {"grants", nullptr, nullptr},
        {"password", "hash", nullptr},
        {"totp", badTotp, "Invalid authenticator secret"},
        {"monitor", 1, nullptr},
        {"endpoint", J::array(), nullptr},
        {"passwordCapabilities", "screen.view", nullptr},
    };
    for (const Case& c : cases) {
        J json = storedV2();
        json[c.key] = c.value;
        try {
            UnattendedPolicy::fromJson(json);
            ADD_FAILURE() << c.key;
        } catch (const std::exception& e) {
            if (c.message != nullptr) {
                EXPECT_STREQ(e.what(), c.message) << c.key;
            }
        }
    }
}

TEST_F(PolicyStore, LoadsSavesAndReportsUnreadableTextWithoutTouchingIt) {
    EXPECT_FALSE(runTask(store.loadPolicy()).policy.enabled);
    UnattendedPolicy policy = UnattendedPolicy::fromJson(storedV2());
    runTask(store.savePolicy(policy));
    const LoadedPolicy loaded = runTask(store.loadPolicy());
    EXPECT_EQ(loaded.problem, std::nullopt);
    EXPECT_EQ(loaded.policy.toJson(), storedV2());

    for (const QString& text : {QStringLiteral("[1]"), QStringLiteral("{"),
                                QString::fromStdString(J{{"v", 3}, {"enabled", true}}.dump())}) {
        runTask(secrets.write(kPolicyKey, text));
        const LoadedPolicy bad = runTask(store.loadPolicy());
        EXPECT_FALSE(bad.policy.enabled) << text.toStdString();
        EXPECT_TRUE(bad.problem.has_value()) << text.toStdString();
        EXPECT_EQ(secrets.entries().value(kPolicyKey), text);
    }
    secrets.setAvailable(false);
    EXPECT_ANY_THROW(runTask(store.loadPolicy()));
}

TEST_F(PolicyStore, LockoutsLoadEmptyOrFailClosed) {
    EXPECT_TRUE(runTask(store.loadLockout()).isEmpty(QDateTime::currentDateTimeUtc()));
    LockoutState state;
    state.recordFailure("c", QDateTime::currentDateTimeUtc(), "Name");
    runTask(store.saveCodeLockout(state));
    EXPECT_EQ(runTask(store.loadCodeLockout()).toJson(), state.toJson());
    EXPECT_TRUE(runTask(store.loadLockout()).isEmpty(QDateTime::currentDateTimeUtc()));
    for (const char* text :
         {R"({"v":2,"failures":{},"lockedUntil":{},"global":[],"globalLockedUntil":null})",
          R"({"v":1,"lockedUntil":{},"global":[],"globalLockedUntil":null})", "not json"}) {
        runTask(secrets.write(kLockoutKey, QString::fromLatin1(text)));
        LockoutState loaded = runTask(store.loadLockout());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        EXPECT_TRUE(loaded.check("anyone", now).locked) << text;
        EXPECT_GE(loaded.check("anyone", now).seconds, 899) << text;
        EXPECT_TRUE(loaded.entries(now).empty()) << text;
    }
}

TEST_F(PolicyStore, WipeDeletesAllThreeEntries) {
    runTask(store.savePolicy(UnattendedPolicy()));
    runTask(store.saveLockout(LockoutState()));
    runTask(store.saveCodeLockout(LockoutState()));
    runTask(secrets.write(QStringLiteral("corvane.identity.ed25519.v1"), QStringLiteral("seed")));
    runTask(store.wipe());
    EXPECT_EQ(secrets.entries().keys(), QStringList{"corvane.identity.ed25519.v1"});
}

TEST(ChoosePolicyDisplay, PrefersTheNamedThenThePrimaryDisplay) {
    const J displays = J::parse(R"([{"id":"0","name":"eDP-1","primary":false},
                                    {"id":"1","name":"HDMI-1","primary":true},
                                    {"name":"DP-2","primary":false}])");
    EXPECT_EQ(choosePolicyDisplay(displays, QStringLiteral("eDP-1")), QStringLiteral("0"));
    EXPECT_EQ(choosePolicyDisplay(displays, QStringLiteral("gone")), QStringLiteral("1"));
    EXPECT_EQ(choosePolicyDisplay(displays, std::nullopt), QStringLiteral("1"));
    EXPECT_EQ(choosePolicyDisplay(displays, QStringLiteral("DP-2")), std::nullopt);
    EXPECT_EQ(choosePolicyDisplay(J::array(), std::nullopt), std::nullopt);
}

namespace {

class StoredSettings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureCoreApplication(); }

    std::unique_ptr<DeskClient> start() {
        DeskClientSetup setup;
        setup.servicesEnabled = false;
        setup.preferences = &preferences;
        setup.secrets = &secrets;
        auto desk = std::make_unique<DeskClient>(setup);
        runTask(desk->initialize(), 30000);
        return desk;
    }

    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
};

}  // namespace

TEST_F(StoredSettings, UnreadableSettingsAreKeptUntilUnattendedAccessIsTurnedOff) {
    J stored = storedV2();
    J badGrant = grant("dev-b");
    badGrant["publicKey"] = "short";
    stored["grants"].push_back(badGrant);
    const QString text = QString::fromStdString(stored.dump());
    runTask(secrets.write(kPolicyKey, text));
    auto desk = start();
    EXPECT_TRUE(desk->policyUnreadable());
    EXPECT_TRUE(desk->unattendedError().contains("Invalid pinned key"))
        << desk->unattendedError().toStdString();
    EXPECT_FALSE(desk->advertiseUnattended());
    EXPECT_THROW(runTask(desk->enableUnattended()), StateError);
    EXPECT_THROW(runTask(desk->setUnattendedPassword("a new long password"), 30000), StateError);
    EXPECT_EQ(secrets.entries().value(kPolicyKey), text);
    // The person's decision: turning it off wipes the unreadable settings.
    runTask(desk->disableUnattended());
    EXPECT_FALSE(desk->policyUnreadable());
    EXPECT_FALSE(secrets.entries().contains(kPolicyKey));
}

TEST_F(StoredSettings, ReadableSettingsLoadWithTheIdentity) {
    runTask(secrets.write(kPolicyKey, QString::fromStdString(storedV2().dump())));
    auto desk = start();
    EXPECT_FALSE(desk->policyUnreadable());
    EXPECT_TRUE(desk->policy().enabled);
    ASSERT_NE(desk->deviceIdentity(), nullptr);
    EXPECT_TRUE(secrets.entries().contains(QStringLiteral("corvane.identity.ed25519.v1")));
}
