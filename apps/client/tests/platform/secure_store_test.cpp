#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QUuid>

#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "platform/keychain_secure_store.h"
#include "platform/memory_secure_store.h"

using namespace corvane::platform;
using corvane::testing::runTask;

namespace {

bool expectNoSecretService() {
    return qEnvironmentVariableIsSet("CORVANE_EXPECT_NO_SECRET_SERVICE");
}

class SecureStoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            corvane::testing::makeApplication<QCoreApplication>("secure_store_test");
        }
    }
    // A key of its own per test run, so runs never see each other's entries.
    QString key = QStringLiteral("test:%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
};

// The same contract for the real keyring and the in-memory double.
void roundTrip(SecureStore& store, const QString& key) {
    EXPECT_EQ(runTask(store.read(key)), std::nullopt);
    runTask(store.write(key, QStringLiteral(u"sécret-☃")));
    EXPECT_EQ(runTask(store.read(key)), QStringLiteral(u"sécret-☃"));
    runTask(store.write(key, QStringLiteral("{}")));
    EXPECT_EQ(runTask(store.read(key)), QStringLiteral("{}"));
    runTask(store.remove(key));
    EXPECT_EQ(runTask(store.read(key)), std::nullopt);
    runTask(store.remove(key));  // removing a missing entry is no error
}

}  // namespace

TEST_F(SecureStoreTest, KeychainRoundTripInTheUnlockedKeyring) {
    if (expectNoSecretService() || !qEnvironmentVariableIsSet("CORVANE_TEST_KEYRING_PASSWORD")) {
        GTEST_SKIP() << "needs the test harness's unlocked keyring";
    }
    KeychainSecureStore store(QStringLiteral("Corvane test"));
    roundTrip(store, key);
}

TEST_F(SecureStoreTest, MemoryDoubleKeepsTheSameContract) {
    MemorySecureStore store;
    roundTrip(store, key);
    store.setAvailable(false);
    EXPECT_THROW(runTask(store.read(key)), SecureStoreError);
}

TEST_F(SecureStoreTest, UnavailableSecretServiceFailsWritesWithoutFallback) {
    if (!expectNoSecretService()) {
        GTEST_SKIP() << "run with no session bus (see the CTest entry)";
    }
    KeychainSecureStore store(QStringLiteral("Corvane test"));
    try {
        runTask(store.write(key, QStringLiteral("token")));
        FAIL() << "a write without a Secret Service must fail";
    } catch (const SecureStoreError& e) {
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith("The secure store is unavailable"));
    }
    // Nothing may have been written anywhere else in its place.
    try {
        EXPECT_EQ(runTask(store.read(key)), std::nullopt);
    } catch (const SecureStoreError&) {
    }
}
