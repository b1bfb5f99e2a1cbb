// The unattended settings operations of a desk with its secure store and its start-at-log-in
// entry: refusals while the stored settings cannot be read, reading them again after growing
// waits, what each change stores, start at log-in, and the authenticator secret in text.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "app_fixture.h"
#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "desk/desk_client.h"
#include "platform/autostart.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "unattended/authenticator.h"
#include "unattended/encoding.h"
#include "unattended/lockout.h"
#include "unattended/policy.h"
#include "unattended/totp.h"
#include "unattended/unattended_store.h"

#include "stand_in_autostart.h"

using namespace corvane;
using namespace corvane::unattended;
using corvane::testing::runTask;
using corvane::testing::StandInAutostart;
using J = nlohmann::ordered_json;

namespace {

const QString kUnreadable =
    QStringLiteral("Your unattended settings could not be read yet. Use Retry, then try again.");
const QString kSecret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");

// A secure store whose reads of one entry fail, as a keyring that breaks on one item.
class OneBadEntry final : public platform::SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (key == failing) {
            throw platform::SecureStoreError(QStringLiteral("The keyring is locked"));
        }
        co_return co_await inner.read(key);
    }
    QCoro::Task<> write(QString key, QString value) override { co_await inner.write(key, value); }
    QCoro::Task<> remove(QString key) override { co_await inner.remove(key); }

    platform::MemorySecureStore inner;
    QString failing;
};

J storedPolicy() {
    return {
        {"v", 2},
        {"enabled", true},
        {"grants",
         {{{"deviceId", "dev-a"},
           {"publicId", "111222333"},
           {"name", "Laptop"},
           {"publicKey", base64UrlNoPad(QByteArray(32, 'k')).toStdString()},
           {"capabilities", {"screen.view", "chat"}},
           {"createdAt", "2024-01-02T03:04:05.000Z"}}}},
        {"password",
         {{"alg", "argon2id"},
          {"v", 19},
          {"m", 65536},
          {"t", 3},
          {"p", 1},
          {"salt", base64UrlNoPad(QByteArray(16, 's')).toStdString()},
          {"hash", base64UrlNoPad(QByteArray(32, 'h')).toStdString()},
          {"id", "pwid-0123456789a"}}},
        {"passwordCapabilities", {"screen.view"}},
        {"monitor", nullptr},
        {"startAtLogin", true},
        {"endpoint", nullptr},
        {"paused", false},
        {"consentAt", "2024-01-02T03:04:05.000Z"},
        {"consentVersion", 2},
        {"totp",
         {{"secret", kSecret.toStdString()}, {"createdAt", "2024-01-02T03:04:05.000Z"}, {"lastStep", 7}}}};
}

class SettingsOperations : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureCoreApplication(); }

    std::unique_ptr<DeskClient> start(platform::SecureStore& store) {
        DeskClientSetup setup;
        setup.servicesEnabled = false;
        setup.preferences = &preferences;
        setup.secrets = &store;
        setup.autostart = &autostart;
        auto desk = std::make_unique<DeskClient>(setup);
        runTask(desk->initialize(), 30000);
        return desk;
    }

    std::unique_ptr<DeskClient> startWithPolicy() {
        runTask(secrets.write(kPolicyKey, QString::fromStdString(storedPolicy().dump())));
        return start(secrets);
    }

    J stored() { return J::parse(secrets.entries().value(kPolicyKey).toStdString()); }

    static int retryWait(DeskClient& desk) {
        const auto* timer = desk.findChild<QTimer*>(QStringLiteral("policyRetryTimer"));
        return timer != nullptr && timer->isActive() ? timer->interval() / 1000 : -1;
    }

    static void expectRefused(const std::function<void()>& change, const char* name) {
        try {
            change();
            ADD_FAILURE() << name << " was not refused";
        } catch (const StateError& error) {
            EXPECT_EQ(QString::fromUtf8(error.what()), kUnreadable) << name;
        }
    }

    platform::MemoryPreferences preferences;
    platform::MemorySecureStore secrets;
    StandInAutostart autostart;
};

}  // namespace

TEST_F(SettingsOperations, AStoreThatCannotBeReadIsTriedAgainAfterGrowingWaits) {
    secrets.setAvailable(false);
    auto desk = start(secrets);
    EXPECT_TRUE(desk->policyUnreadable());
    EXPECT_TRUE(desk->unattendedError().startsWith(
        "Your unattended settings could not be read from secure storage ("))
        << desk->unattendedError().toStdString();
    EXPECT_TRUE(
        desk->unattendedError().endsWith("). They are kept as they are; Corvane tries again shortly."));
    EXPECT_TRUE(desk->authenticator().lockFor("anyone").locked);
    std::vector<int> waits{retryWait(*desk)};
    for (int attempt = 0; attempt < 4; ++attempt) {
        runTask(desk->retryLoadUnattended());
        waits.push_back(retryWait(*desk));
    }
    EXPECT_EQ(waits, (std::vector<int>{5, 10, 20, 40, 40}));
    EXPECT_EQ(desk->policyRetries(), 5);

    secrets.setAvailable(true);
    runTask(secrets.write(kPolicyKey, QString::fromStdString(storedPolicy().dump())));
    runTask(desk->retryLoadUnattended());
    EXPECT_FALSE(desk->policyUnreadable());
    EXPECT_TRUE(desk->unattendedError().isEmpty());
    EXPECT_EQ(desk->policyRetries(), 0);
    EXPECT_EQ(retryWait(*desk), -1);
    EXPECT_TRUE(desk->policy().enabled);
    EXPECT_FALSE(desk->authenticator().lockFor("anyone").locked);
}

TEST_F(SettingsOperations, AFailedReadOfOnlyTheCodeLockoutCountsAsUnreadable) {
    OneBadEntry store;
    runTask(store.inner.write(kPolicyKey, QString::fromStdString(storedPolicy().dump())));
    store.failing = kCodeLockoutKey;
    auto desk = start(store);
    EXPECT_TRUE(desk->policyUnreadable());
    EXPECT_FALSE(desk->policy().enabled);
    EXPECT_TRUE(desk->authenticator().lockFor("anyone").locked);
    EXPECT_TRUE(desk->authenticator().codeLockFor("anyone").locked);
    EXPECT_EQ(retryWait(*desk), 5);
    // Nothing was written back over the stored settings.
    QStringList keys = store.inner.entries().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"corvane.identity.ed25519.v1", kPolicyKey}));
}

TEST_F(SettingsOperations, EveryChangeButTurningOffWaitsForReadableSettings) {
    secrets.setAvailable(false);
    auto desk = start(secrets);
    secrets.setAvailable(true);
    ASSERT_TRUE(desk->policyUnreadable());
    DeskClient& d = *desk;
    expectRefused([&] { runTask(d.enableUnattended()); }, "enable");
    expectRefused([&] { runTask(d.removeUnattendedPassword()); }, "remove password");
    expectRefused([&] { runTask(d.setPasswordCapabilities({"screen.view"})); }, "password capabilities");
    expectRefused([&] { runTask(d.removeGrant("dev-a")); }, "remove grant");
    expectRefused([&] { runTask(d.setGrantCapabilities("dev-a", {"chat"})); }, "grant capabilities");
    expectRefused([&] { runTask(d.enableTotp(kSecret, "123456")); }, "enable authenticator");
    expectRefused([&] { runTask(d.disableTotp()); }, "disable authenticator");
    expectRefused([&] { runTask(d.setUnattendedMonitor(QStringLiteral("HDMI-1"))); }, "monitor");
    expectRefused([&] { runTask(d.clearLockouts()); }, "clear lock-outs");
    expectRefused([&] { runTask(d.recordUnattendedConsent()); }, "consent");
    expectRefused([&] { runTask(d.setStartAtLogin(false)); }, "start at log-in");
    // With nothing to do, pausing and resuming do not refuse.
    runTask(d.pauseUnattended());
    runTask(d.resumeUnattended());
    EXPECT_TRUE(secrets.entries().isEmpty() ||
                secrets.entries().keys() == QStringList{"corvane.identity.ed25519.v1"});
    EXPECT_EQ(autostart.enables + autostart.disables, 0);

    // Turning it off works, wipes every entry and removes the login entry.
    runTask(secrets.write(kLockoutKey, QStringLiteral("{}")));
    runTask(d.disableUnattended());
    EXPECT_FALSE(d.policyUnreadable());
    EXPECT_EQ(retryWait(d), -1);
    EXPECT_FALSE(secrets.entries().contains(kLockoutKey));
    EXPECT_EQ(autostart.disables, 1);
}

TEST_F(SettingsOperations, ChangesStoreThePolicy) {
    auto desk = startWithPolicy();
    ASSERT_FALSE(desk->policyUnreadable());

    runTask(desk->pauseUnattended());
    EXPECT_TRUE(stored()["paused"].get<bool>());
    EXPECT_FALSE(desk->advertiseUnattended());
    runTask(desk->resumeUnattended());
    EXPECT_FALSE(stored()["paused"].get<bool>());

    const J before = stored();
    runTask(desk->setGrantCapabilities("unknown", {"screen.view"}));
    EXPECT_EQ(stored(), before);
    runTask(desk->setGrantCapabilities("dev-a", {"screen.view", "files.send", "audio.listen"}));
    EXPECT_EQ(stored()["grants"][0]["capabilities"], J({"screen.view", "files.send"}));
    EXPECT_TRUE(stored()["grants"][0]["filesWithoutAsking"].get<bool>());
    runTask(desk->removeGrant("dev-a"));
    EXPECT_TRUE(stored()["grants"].empty());

    runTask(desk->removeUnattendedPassword());
    EXPECT_TRUE(stored()["password"].is_null());
    EXPECT_EQ(desk->policy().password, nullptr);

    runTask(desk->disableTotp());
    EXPECT_TRUE(stored()["totp"].is_null());
    EXPECT_EQ(stored()["v"], 1);
    EXPECT_TRUE(secrets.entries().contains(kCodeLockoutKey));

    runTask(desk->setUnattendedMonitor(QStringLiteral("HDMI-1")));
    EXPECT_EQ(stored()["monitor"], "HDMI-1");
    runTask(desk->setUnattendedMonitor(std::nullopt));
    EXPECT_TRUE(stored()["monitor"].is_null());

    runTask(desk->recordUnattendedConsent());
    EXPECT_NE(stored()["consentAt"], "2024-01-02T03:04:05.000Z");
    EXPECT_EQ(stored()["consentVersion"], 2);
}

TEST_F(SettingsOperations, FailedSavesReachTheCaller) {
    auto desk = startWithPolicy();
    int notices = 0;
    QObject::connect(desk.get(), &DeskClient::changed, [&] { ++notices; });
    secrets.setWritable(false);

    // The shared screen: the failure goes on without a notice.
    EXPECT_THROW(runTask(desk->setUnattendedMonitor(QStringLiteral("HDMI-1"))), std::exception);
    EXPECT_EQ(notices, 0);
    // The lock-outs and the consent notify on failure too.
    EXPECT_THROW(runTask(desk->clearLockouts()), std::exception);
    EXPECT_EQ(notices, 1);
    EXPECT_THROW(runTask(desk->recordUnattendedConsent()), std::exception);
    EXPECT_EQ(notices, 2);
    // A change through the common end keeps the change in memory and says why it was not saved.
    EXPECT_THROW(runTask(desk->pauseUnattended()), std::exception);
    EXPECT_TRUE(desk->policy().paused);
    EXPECT_TRUE(desk->unattendedError().startsWith("Could not save the change: "))
        << desk->unattendedError().toStdString();
}

TEST_F(SettingsOperations, StartAtLogInFollowsTheSettings) {
    // Turned on with start at log-in set (the default): the entry is written.
    auto desk = start(secrets);
    runTask(desk->enableUnattended());
    EXPECT_EQ(autostart.enables, 1);

    runTask(desk->setStartAtLogin(false));
    EXPECT_EQ(autostart.disables, 1);
    EXPECT_FALSE(desk->policy().startAtLogin);
    EXPECT_FALSE(stored()["startAtLogin"].get<bool>());

    // A failure of the entry goes on with the setting unchanged.
    autostart.failEnable = true;
    try {
        runTask(desk->setStartAtLogin(true));
        ADD_FAILURE() << "no failure";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "Permission denied");
    }
    EXPECT_FALSE(desk->policy().startAtLogin);
    autostart.failEnable = false;

    // With unattended access off the entry is only ever removed.
    runTask(desk->disableUnattended());
    const int disables = autostart.disables;
    runTask(desk->setStartAtLogin(true));
    EXPECT_EQ(autostart.enables, 1);
    EXPECT_EQ(autostart.disables, disables + 1);
    EXPECT_TRUE(desk->policy().startAtLogin);
}

TEST_F(SettingsOperations, TheLoginEntryIsCheckedAtLoad) {
    struct Case {
        const char* name;
        bool enabled;
        bool startAtLogin;
        AutostartState state;
        QString problem;
        int enables;
    };
    const Case cases[] = {
        {"missing", true, true, AutostartState::missing,
         "The login entry is missing, so Corvane will not start when you log in. Turn this off and on again "
         "to "
         "restore it.",
         0},
        {"stale: written again", true, true, AutostartState::stale, "", 1},
        {"not wanted", true, false, AutostartState::missing, "", 0},
        {"access off", false, true, AutostartState::disabled, "", 0},
    };
    for (const Case& c : cases) {
        platform::MemorySecureStore store;
        J policy = storedPolicy();
        policy["enabled"] = c.enabled;
        policy["startAtLogin"] = c.startAtLogin;
        runTask(store.write(kPolicyKey, QString::fromStdString(policy.dump())));
        autostart.current = c.state;
        autostart.enables = 0;
        auto desk = start(store);
        EXPECT_EQ(desk->autostartProblem(), c.problem) << c.name;
        EXPECT_EQ(autostart.enables, c.enables) << c.name;
    }
}

TEST_F(SettingsOperations, TheAuthenticatorSecretInText) {
    auto desk = startWithPolicy();
    struct Case {
        QString text;
        bool holds;
    };
    for (const Case& c : {Case{kSecret, true}, Case{"code: " + kSecret.toLower(), true},
                          Case{"GEZD GNBV GY3T QOJQ\nGEZD GNBV GY3T QOJQ", true},
                          Case{kSecret.left(31), false}, Case{"", false}}) {
        EXPECT_EQ(desk->holdsAuthenticatorKey(c.text), c.holds) << c.text.toStdString();
    }
    runTask(desk->disableTotp());
    EXPECT_FALSE(desk->holdsAuthenticatorKey(kSecret));

    const QString secret = DeskClient::newTotpSecret();
    EXPECT_EQ(secret.size(), 32);
    EXPECT_EQ(base32Decode(secret).value_or(QByteArray()).size(), 20);
    EXPECT_NE(secret, DeskClient::newTotpSecret());
}

TEST_F(SettingsOperations, TheScreensToChooseFromComeFromTheInputHelper) {
    // A helper that lists two displays, as the X11 helper reports them.
    QTemporaryDir dir;
    const QString path = dir.filePath("helper.sh");
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"sh(#!/bin/sh
exec sed -u -e 's/.*"requestId":"\([^"]*\)".*/{"ok":true,"requestId":"\1","result":{"supported":true,"displays":[{"id":"0","name":"eDP-1","width":1920,"height":1080,"primary":true},{"id":"1","name":"HDMI-1","width":2560,"height":1440,"primary":false}]}}/'
)sh");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("CORVANE_INPUT_HELPER", path.toLocal8Bit());
    auto desk = start(secrets);
    const J monitors = runTask(desk->unattendedMonitors());
    qunsetenv("CORVANE_INPUT_HELPER");
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0]["name"], "eDP-1");
    EXPECT_EQ(monitors[1]["width"], 2560);
    EXPECT_EQ(monitors[1]["primary"], false);
}
