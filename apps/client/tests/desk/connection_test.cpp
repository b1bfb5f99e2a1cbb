// The desk client against the real local service on loopback: registration and identity, the
// signalling connection and every way it ends, and a tab sharing the hub's socket.
#include <gtest/gtest.h>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

#include "platform/keychain_secure_store.h"
#include "support/desk_fixture.h"
#include "wire/user_message.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

using ConnectionTest = corvane::testing::DeskFixture;

namespace {

// A secure store that takes its time to read, as a desktop keyring that asks to be unlocked.
class SlowSecrets final : public platform::SecureStore {
public:
    SlowSecrets(platform::SecureStore& inner, std::chrono::milliseconds delay)
        : inner_(inner), delay_(delay) {}
    QCoro::Task<std::optional<QString>> read(QString key) override {
        co_await QCoro::sleepFor(delay_);
        co_return co_await inner_.read(key);
    }
    QCoro::Task<> write(QString key, QString value) override { return inner_.write(key, value); }
    QCoro::Task<> remove(QString key) override { return inner_.remove(key); }

private:
    platform::SecureStore& inner_;
    std::chrono::milliseconds delay_;
};

}  // namespace

TEST_F(ConnectionTest, RegistersAndKeepsItsIdentityPerEndpoint) {
    DeskStorage storage;
    QString publicId;
    QString deviceId;
    {
        auto desk = startDesk(storage);
        ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
        publicId = desk->publicId();
        deviceId = desk->deviceId();
        EXPECT_EQ(publicId.size(), 9);
        EXPECT_EQ(desk->display(), "Ready to connect");
        EXPECT_TRUE(desk->error().isEmpty());
        EXPECT_TRUE(storage.secrets.entries().contains("identity:" + endpoint_));
        EXPECT_EQ(storage.preferences.entries().value("publicId"), publicId);
        EXPECT_EQ(storage.preferences.entries().value("publicIdEndpoint"), endpoint_);
    }
    // The next start presents the kept identity and keeps its desk ID.
    auto again = startDesk(storage);
    EXPECT_EQ(again->publicId(), publicId);  // shown before the service answers
    ASSERT_TRUE(waitUntil([&] { return again->online(); }));
    EXPECT_EQ(again->deviceId(), deviceId);
    EXPECT_EQ(again->publicId(), publicId);

    // Another endpoint shows no desk ID until it issues one.
    runTask(again->goOffline());
    again->setEndpoint("http://localhost:9");
    EXPECT_TRUE(again->publicId().isEmpty());
    again->setEndpoint(endpoint_);
    EXPECT_EQ(again->publicId(), publicId);
}

TEST_F(ConnectionTest, IdentityLivesInTheDesktopKeyring) {
    if (!qEnvironmentVariableIsSet("CORVANE_TEST_KEYRING_PASSWORD")) {
        GTEST_SKIP() << "needs the test harness's unlocked keyring";
    }
    platform::KeychainSecureStore keyring(
        QStringLiteral("Corvane test %1").arg(QUuid::createUuid().toString()));
    DeskStorage storage;
    QString publicId;
    {
        auto desk = startDesk(storage, &keyring);
        ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
        publicId = desk->publicId();
    }
    auto again = startDesk(storage, &keyring);
    ASSERT_TRUE(waitUntil([&] { return again->online(); }));
    EXPECT_EQ(again->publicId(), publicId);
    runTask(keyring.remove("identity:" + endpoint_));
}

TEST_F(ConnectionTest, ASlowKeyringIsShownOnlyWhileItTakesLongerThanASecond) {
    for (const auto delay : {std::chrono::milliseconds(0), std::chrono::milliseconds(1500)}) {
        SCOPED_TRACE(delay.count());
        DeskStorage storage;
        SlowSecrets secrets(storage.secrets, delay);
        auto desk = startDesk(storage, &secrets);
        int most = 0;
        QObject::connect(desk.get(), &DeskClient::changed,
                         [&] { most = std::max(most, desk->keyringWaits()); });
        ASSERT_TRUE(waitUntil([&] { return desk->online(); }, 15000)) << desk->error().toStdString();
        EXPECT_EQ(most, delay.count() > 1000 ? 1 : 0);
        EXPECT_EQ(desk->keyringWaits(), 0);
    }
}

TEST_F(ConnectionTest, UnknownIdentityIsReplacedAndTheUserIsTold) {
    DeskStorage storage;
    runTask(storage.secrets.write("identity:" + endpoint_, R"({"deviceId":"dev-gone","token":"stale"})"));
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
    EXPECT_EQ(desk->error(), "This device was registered again, so its Corvane ID changed.");
    EXPECT_NE(desk->deviceId(), "dev-gone");
    EXPECT_TRUE(storage.secrets.entries().value("identity:" + endpoint_).contains(desk->deviceId()));
}

TEST_F(ConnectionTest, AnIdentityTheStoreFailedToKeepIsReusedNotMintedAgain) {
    DeskStorage storage;
    storage.preferences.setValue("offlineChosen", true);
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return !desk->initializing(); }));
    // The write check succeeds, then the store refuses to keep what the service issued.
    storage.secrets.failWritesAfter(1);
    runTask(desk->connect());
    EXPECT_FALSE(desk->online());
    EXPECT_EQ(desk->error(),
              "Corvane could not store this desk's sign-in in this device's secure storage. Try again.");
    const QString firstDevice = storage.secrets.entries().value("identity:" + endpoint_);
    EXPECT_EQ(firstDevice, "{}");

    // The store works again: the held identity is registered, not a new device.
    storage.secrets.failWritesAfter(1000);
    runTask(desk->connect());
    ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
    EXPECT_TRUE(desk->error().isEmpty()) << desk->error().toStdString();
    const QString kept = storage.secrets.entries().value("identity:" + endpoint_);
    EXPECT_TRUE(kept.contains(desk->deviceId()));
}

TEST_F(ConnectionTest, ARotatedTokenIsKeptSoTheDeskKeepsItsIdentity) {
    service::ServiceConfig config;
    config.rotateTokens = true;  // every registration of a known desk hands out a new token
    startService(config);
    DeskStorage storage;
    QString deviceId;
    QString publicId;
    {
        auto desk = startDesk(storage);
        ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
        deviceId = desk->deviceId();
        publicId = desk->publicId();
        const QString before = storage.secrets.entries().value("identity:" + endpoint_);
        runTask(desk->rename("Front desk"));
        EXPECT_NE(storage.secrets.entries().value("identity:" + endpoint_), before);

        // The store refuses the next rotated token: the desk holds it for its next registration
        // instead of presenting the retired one from the store.
        storage.secrets.setWritable(false);
        EXPECT_THROW(runTask(desk->rename("Back desk")), KeyringUnavailable);
        runTask(desk->goOffline());
        storage.secrets.setWritable(true);
        runTask(desk->connect());
        ASSERT_TRUE(waitUntil([&] { return desk->online(); })) << desk->error().toStdString();
        EXPECT_EQ(desk->deviceId(), deviceId);
        EXPECT_TRUE(desk->error().isEmpty()) << desk->error().toStdString();
    }
    // What the store kept works at the next start.
    auto again = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return again->online(); })) << again->error().toStdString();
    EXPECT_EQ(again->deviceId(), deviceId);
    EXPECT_EQ(again->publicId(), publicId);
    EXPECT_TRUE(again->error().isEmpty()) << again->error().toStdString();
}

TEST_F(ConnectionTest, RenameReachesTheServiceAndThePreferences) {
    DeskStorage storage;
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }));
    runTask(desk->rename("  Front desk  "));
    EXPECT_EQ(desk->deviceName(), "Front desk");
    EXPECT_EQ(storage.preferences.entries().value("name"), "Front desk");
    EXPECT_THROW(runTask(desk->rename("two\nlines")), StateError);
    EXPECT_THROW(runTask(desk->rename("   ")), StateError);
    EXPECT_EQ(desk->deviceName(), "Front desk");
}

TEST_F(ConnectionTest, ReconnectsAfterTheServiceDropsOrRestarts) {
    DeskStorage storage;
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }));
    const QString deviceId = desk->deviceId();

    ASSERT_TRUE(service_->dropDesk(deviceId.toStdString()));
    ASSERT_TRUE(waitUntil([&] { return !desk->online(); }));
    EXPECT_EQ(desk->display(), "Reconnecting to the service…");
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }, 5000));

    service_->restart();
    ASSERT_TRUE(waitUntil([&] { return !desk->online(); }));
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }, 15000)) << desk->display().toStdString();
    EXPECT_EQ(desk->deviceId(), deviceId);
}

TEST_F(ConnectionTest, HeartbeatsKeepTheDeskOnlineAndItsWatchdogNoticesASilentService) {
    service::ServiceConfig config;
    config.limits.idleSilenceMs = 14000;  // an idle desk beats about every 10 s
    startService(config);
    DeskStorage storage;
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }));
    QStringList lines;
    QObject::connect(desk.get(), &DeskClient::changed, [&] {
        if (lines.isEmpty() || lines.last() != desk->display()) {
            lines << desk->display();
        }
    });
    const int generation = desk->generation();
    ASSERT_TRUE(service_->silenceDesk(desk->deviceId().toStdString()));
    QElapsedTimer silent;
    silent.start();
    // Past the service's silence limit the desk is still on the same socket: its heartbeats reach
    // the service, which would otherwise have closed it.
    EXPECT_FALSE(waitUntil([&] { return desk->generation() != generation; }, 22000));
    EXPECT_TRUE(desk->online());
    // The service sends nothing back, so after 30 s the desk gives the socket up and connects again.
    ASSERT_TRUE(waitUntil([&] { return desk->generation() != generation; }, 15000));
    EXPECT_GE(silent.elapsed(), 28000);
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }, 10000)) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("Reconnecting to the service…")) << lines.join(" | ").toStdString();
}

TEST_F(ConnectionTest, ASecondConnectionReplacesTheFirst) {
    DeskStorage storage;
    auto first = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return first->online(); }));
    auto second = startDesk(storage);  // same identity, another window
    ASSERT_TRUE(waitUntil([&] { return second->online() && first->replaced(); }));
    EXPECT_EQ(first->display(), "This desk went online in another Corvane window or on another computer.");
    EXPECT_FALSE(first->online());
    // No automatic reconnect follows; a manual one takes the desk back.
    EXPECT_FALSE(waitUntil([&] { return first->connecting() || first->online(); }, 2500));
    runTask(first->useItHere());
    ASSERT_TRUE(waitUntil([&] { return first->online() && second->replaced(); }));
}

TEST_F(ConnectionTest, ADeskReplacedDuringASessionSaysTheSessionWasLost) {
    DeskStorage hostStorage;
    auto host = onlineDesk(hostStorage, "Office PC");
    DeskStorage controllerStorage;
    auto controller = onlineDesk(controllerStorage, "Laptop");
    withoutMedia(*host);
    withoutMedia(*controller);
    runTask(controller->request(host->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host->pending(); }));
    runTask(host->consent(true));
    ASSERT_TRUE(waitUntil([&] { return host->active() && controller->active(); }));

    auto elsewhere = startDesk(hostStorage);  // the host's identity, in another window
    ASSERT_TRUE(waitUntil([&] { return host->replaced() && !host->session(); }));
    EXPECT_EQ(host->display(),
              "The connection was lost. This desk went online in another Corvane window or on another "
              "computer.");
    EXPECT_FALSE(waitUntil([&] { return host->connecting() || host->online(); }, 2000));
}

TEST_F(ConnectionTest, BlockedAndSignedOutDesksStayOffline) {
    DeskStorage blockedStorage;
    auto blocked = startDesk(blockedStorage);
    ASSERT_TRUE(waitUntil([&] { return blocked->online(); }));
    ASSERT_TRUE(service_->blockDesk(blocked->deviceId().toStdString()));
    ASSERT_TRUE(waitUntil([&] { return blocked->deviceBlocked() && !blocked->online(); }));
    EXPECT_FALSE(blocked->online());
    EXPECT_TRUE(blocked->blockedNotice().startsWith("This desk is blocked."));
    EXPECT_FALSE(waitUntil([&] { return blocked->connecting() || blocked->online(); }, 2500));

    DeskStorage signedOutStorage;
    auto signedOut = startDesk(signedOutStorage);
    // Signed out only once the desk is idle: a refresh still on its way would meet the demand of
    // a sign-in first and take the desk offline itself.
    bool authenticated = false;
    QObject::connect(signedOut.get(), &DeskClient::eventHandled,
                     [&](const QString& type) { authenticated |= type == "authenticated"; });
    ASSERT_TRUE(waitUntil([&] { return signedOut->online() && authenticated; }));
    ASSERT_TRUE(service_->signOutDesk(signedOut->deviceId().toStdString()));
    ASSERT_TRUE(waitUntil([&] { return !signedOut->online(); }));
    EXPECT_EQ(signedOut->display(), "Signaling disconnected");
    EXPECT_FALSE(waitUntil([&] { return signedOut->connecting() || signedOut->online(); }, 2500));
}

TEST_F(ConnectionTest, UnreachableServiceIsWordedAndRetried) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();  // nothing listens there now
    DeskStorage storage;
    storage.preferences.setValue("offlineChosen", true);
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return !desk->initializing(); }));
    desk->useEndpoint(QStringLiteral("http://127.0.0.1:%1/").arg(port));
    EXPECT_EQ(desk->endpoint(), QStringLiteral("http://127.0.0.1:%1").arg(port));
    runTask(desk->connect());
    EXPECT_EQ(desk->connectProblem(),
              QStringLiteral(
                  "Cannot reach the Corvane service at 127.0.0.1:%1. Check the address and your connection.")
                  .arg(port));
    EXPECT_EQ(desk->display(), "Not connected yet. Trying again…");
    EXPECT_THROW(desk->useEndpoint("http://192.168.1.1:8787"), StateError);
    runTask(desk->goOffline());
}

TEST_F(ConnectionTest, ServiceErrorsReachThePersonAsTheServiceWordsThem) {
    DeskStorage storage;
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }));
    // An error message on the socket becomes the error line; the connection stays.
    desk->send({{"type", "no.such.message"}});
    ASSERT_TRUE(waitUntil([&] { return !desk->error().isEmpty(); }));
    EXPECT_EQ(desk->error(), "Unknown message type: no.such.message");
    EXPECT_TRUE(desk->online());
    // A refused request gives the service's sentence.
    try {
        runTask(desk->api("GET", "/v1/no-such-path"));
        ADD_FAILURE() << "the service answered";
    } catch (const ApiError& error) {
        EXPECT_EQ(error.status, 404);
        EXPECT_EQ(userMessage(error), "No such path");
    }
    // A connect while the service restarts names the reason and is tried again.
    runTask(desk->goOffline());
    service_->restart();
    runTask(desk->connect());
    EXPECT_EQ(desk->connectProblem(), "The service is restarting. Try again in a moment.");
    EXPECT_EQ(desk->error(), "The service is restarting. Try again in a moment.");  // it was online before
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }, 10000)) << desk->display().toStdString();
}

TEST_F(ConnectionTest, ATabSharesTheHubSocketAndGetsItsOwnMessages) {
    DeskStorage hostStorage;
    auto host = startDesk(hostStorage);
    DeskStorage controllerStorage;
    auto controller = startDesk(controllerStorage);
    ASSERT_TRUE(waitUntil([&] { return host->online() && controller->online(); }));
    ASSERT_TRUE(controller->canOpenSession());
    DeskClient* tab = controller->openSession();
    EXPECT_TRUE(tab->online());
    EXPECT_EQ(tab->display(), "Ready to connect");
    EXPECT_EQ(tab->publicId(), controller->publicId());
    EXPECT_EQ(tab->tabLabel(), "New session");

    QStringList tabTypes;
    QStringList hubTypes;
    QObject::connect(tab, &DeskClient::eventHandled, [&](const QString& type) { tabTypes << type; });
    QObject::connect(controller.get(), &DeskClient::eventHandled,
                     [&](const QString& type) { hubTypes << type; });
    const QString requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    tab->rememberOwnRequest(requestId);
    const Json request = {{"targetPublicId", host->publicId().toStdString()},
                          {"requestId", requestId.toStdString()},
                          {"requestedCapabilities", Json::array({"screen.view"})}};
    runTask(tab->api("POST", "/v1/sessions", request));
    ASSERT_TRUE(waitUntil([&] { return tabTypes.contains("session.requested"); }));
    EXPECT_FALSE(hubTypes.contains("session.requested"));

    // The label names the desk a tab asked for until the session gives a name.
    DeskClient* unanswered = controller->openSession();
    EXPECT_THROW(runTask(unanswered->request("987654321")), ApiError);
    EXPECT_EQ(unanswered->tabLabel(), "987 654 321");

    runTask(controller->closeSession(tab));
    runTask(controller->closeSession(unanswered));
    EXPECT_TRUE(controller->satellites().isEmpty());
}

TEST_F(ConnectionTest, ASilentServiceTimesOutTheAuthenticationAndIsTriedAgain) {
    service_->setAnswerDelay(6000);  // longer than the 5 s the desk waits for its first frame
    DeskStorage storage;
    auto desk = startDesk(storage);
    QStringList lines;
    QObject::connect(desk.get(), &DeskClient::changed, [&] {
        if (lines.isEmpty() || lines.last() != desk->display()) {
            lines << desk->display();
        }
    });
    // Start-up waits up to 5 s for the sign-in configuration, then the connect reads it again.
    ASSERT_TRUE(waitUntil([&] { return lines.contains("Not connected yet. Trying again…"); }, 30000))
        << lines.join(" | ").toStdString();
    EXPECT_FALSE(desk->online());
    service_->setAnswerDelay(0);
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }, 15000));
}

// A desk deleted while its start-up waited for the service once carried the start-up on inside its
// destructor: the wait ended there, and it started its polls and its update check and connected,
// all on an object being destroyed.
TEST_F(ConnectionTest, ADeskDeletedWhileItsStartUpWaitsGoesNoFurther) {
    // A service that takes connections and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QByteArray received;
    int connections = 0;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            ++connections;
            QObject::connect(socket, &QTcpSocket::readyRead,
                             [&received, socket] { received += socket->readAll(); });
        }
    });
    endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(silent.serverPort());
    DeskStorage storage;
    // The update check's first step takes this note of an earlier update away.
    storage.preferences.setValue("updateLeftover", "/tmp/corvane-update-left-over.deb");
    auto desk = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return received.contains("/v1/auth/config"); }, 30000));
    desk.reset();
    corvane::testing::runEventsFor(1000);
    EXPECT_TRUE(storage.preferences.entries().contains("updateLeftover")) << "the update check started";
    EXPECT_EQ(connections, 1) << received.toStdString();
}
