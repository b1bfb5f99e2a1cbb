// The unattended settings on their own, through their port: a change whose revoking end, storing
// or re-registering fails still does the rest and reports each failure where it belongs, and a
// reload after unreadable settings offers them again only once they read.
#include <gtest/gtest.h>

#include <QTimer>

#include "app_fixture.h"
#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "platform/memory_secure_store.h"
#include "unattended/unattended_settings.h"

#include "stand_in_autostart.h"

using namespace corvane;
using namespace corvane::unattended;
using corvane::testing::runTask;

namespace {

template <typename T>
QCoro::Task<T> passThrough(QCoro::Task<T> read) {
    co_return co_await std::move(read);
}

// The desk as the settings see it: each call counted, each failure chosen.
struct FakeDesk {
    QString endFailure;
    QString registerFailure;
    int ends = 0;
    int registrations = 0;
    int readable = 0;
    int changes = 0;
    QStringList serviceErrors;

    UnattendedSettingsPort port() {
        UnattendedSettingsPort port;
        port.waitForIdentity = passThrough<DeviceIdentity>;
        port.waitForPolicy = passThrough<LoadedPolicy>;
        port.waitForLockout = passThrough<LockoutState>;
        port.endpoint = [] { return QStringLiteral("https://desk.test"); };
        port.publicId = [] { return QStringLiteral("123456789"); };
        port.screenShared = [] { return false; };
        port.endRevoked = [this](bool, std::optional<QString>) -> QCoro::Task<> {
            ++ends;
            if (!endFailure.isEmpty()) {
                throw StateError(endFailure);
            }
            co_return;
        };
        port.reRegister = [this]() -> QCoro::Task<> {
            ++registrations;
            if (!registerFailure.isEmpty()) {
                throw StateError(registerFailure);
            }
            co_return;
        };
        port.readable = [this]() -> QCoro::Task<> {
            ++readable;
            co_return;
        };
        port.dropEnrollment = [] {};
        port.serviceError = [this](const QString& text) { serviceErrors << text; };
        port.changed = [this] { ++changes; };
        return port;
    }
};

class SettingsComponent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureCoreApplication(); }

    std::unique_ptr<UnattendedSettings> make(platform::MemorySecureStore& secrets, FakeDesk& fake) {
        auto settings = std::make_unique<UnattendedSettings>(secrets, &autostart, fake.port());
        runTask(settings->load(), 30000);
        return settings;
    }

    static int retryWait(UnattendedSettings& settings) {
        const auto* timer = settings.findChild<QTimer*>(QStringLiteral("policyRetryTimer"));
        return timer != nullptr && timer->isActive() ? timer->interval() / 1000 : -1;
    }

    platform::MemorySecureStore store;
    corvane::testing::StandInAutostart autostart;
    FakeDesk desk;
};

TEST_F(SettingsComponent, EachFailureOfAChangeLandsWhereItBelongs) {
    struct Case {
        const char* name;
        QString endFailure;
        bool storeWritable;
        QString registerFailure;
        QString thrown;     // empty: the change succeeds
        QString error;      // the settings' own error line
        QString deskError;  // the desk's error line
        bool stored;
    };
    const QString saveFailed = QStringLiteral("Could not save the change: ");
    const std::vector<Case> cases{
        {"all well", {}, true, {}, {}, {}, {}, true},
        {"the revoking end fails",
         QStringLiteral("no end"),
         true,
         {},
         QStringLiteral("no end"),
         saveFailed + "no end",
         {},
         true},
        {"the store refuses", {}, false, {}, QStringLiteral("*"), QStringLiteral("*"), {}, false},
        {"the service is not told",
         {},
         true,
         QStringLiteral("offline"),
         {},
         {},
         QStringLiteral("Could not update the service: offline"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MemorySecureStore store;
        FakeDesk desk;
        auto settings = make(store, desk);
        desk.endFailure = c.endFailure;
        desk.registerFailure = c.registerFailure;
        store.setWritable(c.storeWritable);
        QString thrown;
        try {
            runTask(settings->enable(), 30000);
        } catch (const std::exception& e) {
            thrown = QString::fromUtf8(e.what());
        }
        if (c.thrown == QLatin1String("*")) {
            EXPECT_FALSE(thrown.isEmpty());
            EXPECT_TRUE(settings->error().startsWith(saveFailed)) << settings->error().toStdString();
        } else {
            EXPECT_EQ(thrown, c.thrown);
            EXPECT_EQ(settings->error(), c.error);
        }
        // Whatever failed, the policy is changed here, the service asked and the screens told.
        EXPECT_TRUE(settings->policy().enabled);
        EXPECT_EQ(desk.ends, 1);
        EXPECT_EQ(desk.registrations, 1);
        EXPECT_GE(desk.changes, 1);
        EXPECT_EQ(desk.serviceErrors, c.deskError.isEmpty() ? QStringList() : QStringList{c.deskError});
        EXPECT_EQ(store.entries().contains(kPolicyKey), c.stored);
    }
}

TEST_F(SettingsComponent, OnlyAReloadThatReadsOffersTheSettingsAgain) {
    store.setAvailable(false);
    auto settings = make(store, desk);
    EXPECT_TRUE(settings->policyUnreadable());
    EXPECT_EQ(retryWait(*settings), 5);

    runTask(settings->retryLoad(), 30000);
    EXPECT_TRUE(settings->policyUnreadable());
    EXPECT_EQ(settings->policyRetries(), 2);
    EXPECT_EQ(retryWait(*settings), 10);
    EXPECT_EQ(desk.readable, 0);

    store.setAvailable(true);
    runTask(settings->retryLoad(), 30000);
    EXPECT_FALSE(settings->policyUnreadable());
    EXPECT_EQ(settings->policyRetries(), 0);
    EXPECT_EQ(retryWait(*settings), -1);
    EXPECT_EQ(desk.readable, 1);

    // Readable settings are not read again, nor offered again.
    runTask(settings->retryLoad(), 30000);
    EXPECT_EQ(desk.readable, 1);
}

}  // namespace
