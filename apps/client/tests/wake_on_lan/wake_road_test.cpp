// Waking a desk for real: the local service, desk A as the helper on one network namespace and
// desk B asleep on another, joined by a veth pair. B's adapter is reported, a waker of the account
// asks for B, the service has A send the magic packets, and a listener in B's namespace catches
// them on ports 9 and 7 while the waker's line follows the service to "sent" and "online".
//
// Runs only inside the harness's own network namespace (scripts/sandbox.sh): the test adds the
// second namespace and the veth pair there, so no packet reaches any other network.
#include <gtest/gtest.h>

#include <QCoroTimer>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QUrl>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include "corvane/testing/run_task.h"
#include "platform/memory_preferences.h"
#include "presence/api_answer.h"
#include "presence/rest_exchanges.h"
#include "presence/rest_transport.h"
#include "sleeper_network.h"
#include "support/qt_app.h"
#include "support/service_fixture.h"
#include "wake_on_lan/mac_address.h"
#include "wake_on_lan/wake_on_lan.h"
#include "wake_on_lan/wake_texts.h"

namespace corvane::wol {
namespace {

using namespace corvane::service::testing;
using namespace corvane::wol::testing;
using Json = nlohmann::ordered_json;
using corvane::testing::runTask;
using std::chrono::milliseconds;

// One desk's wake-on-LAN on the client's own REST path to the service.
struct DeskWol {
    DeskWol(quint16 port, std::string deviceToken, std::string accountToken, std::optional<WolTarget> own) {
        WakeOnLanPort wolPort;
        wolPort.api = [this, port, deviceToken, accountToken](QByteArray method, QString path,
                                                              std::optional<Json> body,
                                                              bool account) -> QCoro::Task<Json> {
            RestRequest request;
            request.method = method;
            request.url = QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path));
            request.authorization =
                QByteArray::fromStdString(account ? "Account " + accountToken : "Bearer " + deviceToken);
            if (body) {
                request.body = QByteArray::fromStdString(body->dump());
            }
            const RestResponse response = co_await sendRest(network, std::move(request), exchanges);
            co_return decodeAnswer(response);
        };
        wolPort.notify = [this] {
            for (const auto& wake : wol->wakes()) {
                if (lines.isEmpty() || lines.back() != wake.text) {
                    lines.append(wake.text);
                }
            }
        };
        wolPort.preferences = [this]() -> platform::Preferences& { return preferences; };
        wolPort.now = [] {
            return std::chrono::duration_cast<milliseconds>(
                std::chrono::system_clock::now().time_since_epoch());
        };
        wolPort.discover = [own] { return own; };
        // The waker's pauses, a fifth of their length: the service answers at once here.
        wolPort.sleep = [](milliseconds pause) -> QCoro::Task<> { co_await QCoro::sleepFor(pause / 5); };
        wol = std::make_unique<WakeOnLan>(std::move(wolPort));
    }
    ~DeskWol() {
        wol.reset();
        exchanges.closeAll();
    }

    QNetworkAccessManager network;
    RestExchanges exchanges;
    platform::MemoryPreferences preferences;
    QStringList lines;  // the waker's lines in the order they were shown
    std::unique_ptr<WakeOnLan> wol;
};

QStringList featuresOf(const Json& authenticated) {
    QStringList features;
    for (const auto& feature : authenticated.value("features", Json::array())) {
        if (feature.is_string()) {
            features << QString::fromStdString(feature.get<std::string>());
        }
    }
    return features;
}

class WakeRoad : public ServiceFixture {
protected:
    std::string signIn(const std::string& email) {
        const Reply started = rest->call("POST", "/v1/auth/email/start", Json{{"email", email}});
        const Reply verified = rest->call("POST", "/v1/auth/email/verify",
                                          Json{{"challengeId", started.body["challengeId"]},
                                               {"code", service->outbox(email).back().code},
                                               {"client", "native"}});
        EXPECT_EQ(verified.status, 200) << verified.body.dump();
        return verified.body.value("accountToken", std::string());
    }
    Desk registerWithAccount(const std::string& token, const std::string& name) {
        const Json body = {{"name", name}, {"platform", "linux"}, {"capabilities", kDeskCapabilities}};
        const Reply reply = rest->call("POST", "/v1/devices/register", body, account(token));
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return {reply.body.value("deviceId", std::string()), reply.body.value("token", std::string()),
                reply.body.value("publicId", std::string()), name};
    }
    std::string statusOf(const std::string& token, const Desk& desk) {
        const Reply me = rest->call("GET", "/v1/auth/me", std::nullopt, account(token));
        for (const auto& device : me.body.value("devices", Json::array())) {
            if (device.value("deviceId", std::string()) == desk.deviceId) {
                return device.value("status", std::string());
            }
        }
        return {};
    }
    // The desk comes online, and its wake-on-LAN, switched on, reports its adapter.
    void reportTarget(DeskWol& desk, const Desk& who, const OnlineDesk& online) {
        runTask(desk.wol->setEnabled(true));
        runTask(desk.wol->onAuthenticated(featuresOf(online.authenticated),
                                          QString::fromStdString(who.deviceId),
                                          QStringLiteral("http://127.0.0.1:%1").arg(service->port()), true,
                                          online.authenticated.value("wolStored", false)));
    }
};

TEST_F(WakeRoad, TheHelpersMagicPacketsReachTheSleepingDeskAndTheWakerFollowsTheService) {
    ASSERT_NE(std::getenv("CORVANE_SANDBOX_NETNS"), nullptr)
        << "runs only inside scripts/sandbox.sh, whose private network namespace it changes";
    SleeperNetwork net;
    ASSERT_TRUE(net.problem().isEmpty()) << net.problem().toStdString();
    const int port9 = net.listen(9);
    const int port7 = net.listen(7);
    ASSERT_GE(port9, 0);
    ASSERT_GE(port7, 0);

    const std::string accountToken = signIn("ann@example.com");
    const Desk helperDesk = registerWithAccount(accountToken, "Office PC");
    const Desk sleeperDesk = registerWithAccount(accountToken, "Laptop");
    const quint16 port = service->port();
    DeskWol helper(port, helperDesk.token, accountToken, WolTarget{{kHelperMac}, kNetwork});
    DeskWol sleeper(port, sleeperDesk.token, accountToken, WolTarget{{kSleeperMac}, kNetwork});

    // B reports its adapter while online, then goes to sleep.
    {
        const OnlineDesk awake = goOnline(sleeperDesk);
        reportTarget(sleeper, sleeperDesk, awake);
        EXPECT_EQ(sleeper.wol->status(), wolReadyText(WolTarget{{kSleeperMac}, kNetwork}));
    }
    sleeper.wol->onOffline();
    ASSERT_TRUE(spinUntil([&] { return statusOf(accountToken, sleeperDesk) == "offline"; }));
    // A is online on the same network, with its own adapter reported.
    OnlineDesk online = goOnline(helperDesk);
    reportTarget(helper, helperDesk, online);
    ASSERT_EQ(helper.wol->status(), wolReadyText(WolTarget{{kHelperMac}, kNetwork}));

    // A waker of the account (here A itself, with the account's authorisation) wakes B.
    AccountDevice laptop;
    laptop.deviceId = QString::fromStdString(sleeperDesk.deviceId);
    laptop.name = QStringLiteral("Laptop");
    laptop.wol = true;
    laptop.status = QStringLiteral("offline");
    DeskWol waker(port, helperDesk.token, accountToken, std::nullopt);
    auto waking = waker.wol->wake(laptop);

    // The service asks A; A's magic packets cross into B's namespace.
    const Json push = online.socket->expect("wol.wake");
    ASSERT_EQ(push.value("macs", Json()), Json::array({kSleeperMac.toStdString()}));
    runTask(helper.wol->handleWake(push));
    EXPECT_TRUE(helper.wol->lastSent().has_value());

    const QByteArray expected = magicPacket(*parseMac(kSleeperMac));
    // Two rounds to the network's broadcast and to the limited broadcast: four on each port.
    for (const int fd : {port9, port7}) {
        const auto datagrams = received(fd, 4, milliseconds(3000));
        EXPECT_EQ(datagrams.size(), 4);
        for (const QByteArray& datagram : datagrams) {
            EXPECT_EQ(datagram, expected);
        }
        ::close(fd);
    }

    // The waker follows the helper's report to "sent", and B's return to "online".
    ASSERT_TRUE(
        spinUntil([&] { return waker.wol->wakes().value(laptop.deviceId).phase == WakePhase::Sent; }, 10000))
        << waker.lines.join(QStringLiteral(" | ")).toStdString();
    const OnlineDesk back = goOnline(sleeperDesk);
    runTask(std::move(waking), 20000);
    EXPECT_EQ(waker.lines, (QStringList{QStringLiteral("Asking the service to wake Laptop…"),
                                        wakeSendingText(QStringLiteral("Office PC")),
                                        wakeSentText(QStringLiteral("Office PC")),
                                        wakeOnlineText(QStringLiteral("Laptop"))}));
}

}  // namespace
}  // namespace corvane::wol
