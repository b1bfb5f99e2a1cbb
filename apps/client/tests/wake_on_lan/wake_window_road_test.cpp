// Waking a desk from the Devices page of a real main window. Desk A's window (the waker, and the
// helper the service picks: the one online desk of the account on the sleeper's network) lists
// desk B, asleep on a second network namespace joined by a veth pair. Pressing B's wake button
// has the service send "wol.wake" to A, A's magic packets reach a listener in B's namespace on
// ports 9 and 7, and the line under the button follows the service to "sent".
//
// Runs only inside the harness's own network namespace (scripts/sandbox.sh), which it changes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "service.h"
#include "sleeper_network.h"
#include "support/mailed_code.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/shell/shell_fixture.h"
#include "wake_on_lan/mac_address.h"
#include "wake_on_lan/wake_texts.h"

using namespace corvane;
using namespace corvane::wol::testing;
using corvane::testing::mailedCode;
using corvane::testing::runTask;
using corvane::testing::ShellWindow;

namespace {

Json targetOn(const QString& mac) {
    return {{"macs", Json::array({mac.toStdString()})}, {"network", kNetwork.text().toStdString()}};
}

}  // namespace

TEST(WakeWindowRoad, TheWakeButtonOnTheDevicesPageWakesTheSleepingDeskThroughTheHelper) {
    ASSERT_NE(std::getenv("CORVANE_SANDBOX_NETNS"), nullptr)
        << "runs only inside scripts/sandbox.sh, whose private network namespace it changes";
    corvane::testing::offscreenApp();
    SleeperNetwork net;
    ASSERT_TRUE(net.problem().isEmpty()) << net.problem().toStdString();
    const int port9 = net.listen(9);
    const int port7 = net.listen(7);
    ASSERT_GE(port9, 0);
    ASSERT_GE(port7, 0);

    service::ServiceConfig config;
    config.port = 0;
    config.limits.resendWaitMs = 1000;
    service::Service service(config);
    QString problem;
    ASSERT_TRUE(service.start(&problem)) << problem.toStdString();
    const QString endpoint = QStringLiteral("http://127.0.0.1:%1").arg(service.port());
    const QString email = QStringLiteral("ana@example.org");
    const auto signIn = [&](DeskClient& desk) {
        runTask(desk.initialize());
        ASSERT_TRUE(QTest::qWaitFor([&] { return desk.showSignIn(); }, 20000));
        runTask(desk.startSignIn(email));
        runTask(desk.verifySignIn(mailedCode(service, email)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return desk.boundToAccount(); }, 20000))
            << desk.error().toStdString();
    };

    // B reports its adapter while awake, then goes to sleep.
    ShellWindow sleeper("dark", "en", {800, 600}, endpoint, QStringLiteral("Laptop"));
    signIn(sleeper.hub());
    runTask(sleeper.hub().api("POST", QStringLiteral("/v1/devices/me/wol"), targetOn(kSleeperMac)));
    const QString sleeperId = sleeper.hub().deviceId();
    const QString sleeperDesk = sleeper.hub().publicId();
    runTask(sleeper.hub().goOffline(false));

    // A is online on the same network, its own adapter reported, B saved among its desks.
    QTest::qWait(1100);  // the service's wait before a new code to the same address
    ShellWindow w("dark", "en", {1000, 800}, endpoint, QStringLiteral("Office PC"));
    signIn(w.hub());
    runTask(w.hub().api("POST", QStringLiteral("/v1/devices/me/wol"), targetOn(kHelperMac)));
    runTask(w.hub().saveDevice(sleeperDesk, QStringLiteral("Laptop")));
    w.state().selectPage(1);
    const QString key = QStringLiteral("wake-button-") + sleeperId;
    // The Devices page's entry of B (the account panel of Settings has a wake button of its own).
    const auto entry = [&] { return w.find<QWidget>(QStringLiteral("saved-desk-") + sleeperDesk); };
    const auto wakeButton = [&] {
        return entry() != nullptr ? entry()->findChild<QPushButton*>(key) : nullptr;
    };
    const QString text = QStringLiteral("wake-text-") + sleeperId;
    const auto wakeLine = [&] { return entry() != nullptr ? entry()->findChild<QLabel*>(text) : nullptr; };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            runTask(w.hub().refreshAccount());
            auto* button = wakeButton();
            return button != nullptr && !button->isHidden() && button->isEnabled();
        },
        10000));
    auto* button = wakeButton();
    EXPECT_EQ(button->text().trimmed(), QStringLiteral("Wake up and connect"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Wake up and connect — Laptop"));

    ASSERT_TRUE(corvane::testing::doAccessibleAction(button, QAccessibleActionInterface::pressAction()));

    const QString sent = wol::wakeSentText(QStringLiteral("Office PC"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            auto* line = wakeLine();
            return line != nullptr && !line->isHidden() && line->text() == sent;
        },
        10000))
        << (wakeLine() != nullptr ? wakeLine()->text() : QString()).toStdString();
    const QByteArray expected = wol::magicPacket(*wol::parseMac(kSleeperMac));
    // Two rounds to the network's broadcast and to the limited broadcast: four on each port.
    for (const int fd : {port9, port7}) {
        const auto datagrams = received(fd, 4, milliseconds(5000));
        EXPECT_EQ(datagrams.size(), 4);
        for (const QByteArray& datagram : datagrams) {
            EXPECT_EQ(datagram, expected);
        }
        ::close(fd);
    }
    EXPECT_EQ(wakeButton()->text().trimmed(), QStringLiteral("Waking…"));
}
