// The wake-on-LAN card and the wake action as a person meets them: what they show for the
// component's state, and the switch and the button from the mouse, the keyboard and their
// accessible actions.
#include <gtest/gtest.h>
#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "platform/memory_preferences.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/elements/offscreen_app.h"
#include "ui/wake/wake_desk_action.h"
#include "ui/wake/wake_on_lan_settings.h"
#include "wake_on_lan/wake_texts.h"

using namespace corvane;
using namespace corvane::ui;
using Json = nlohmann::ordered_json;

namespace {

const wol::WolTarget kTarget{{QStringLiteral("02:00:00:00:00:0b")},
                             *wol::Ipv4Net::parse(QStringLiteral("10.20.0.0/16"))};

// Counts the magic packets instead of sending them.
class CountingSocket : public wol::PacketSocket {
public:
    bool open(std::optional<quint32>) override { return true; }
    qint64 send(const QByteArray& packet, quint32, quint16) override { return packet.size(); }
};

// A WakeOnLan on a service that answers every request at once, and the access the screens get.
struct WakeBench {
    WakeBench() {
        corvane::testing::offscreenApp();
        wol::WakeOnLanPort port;
        port.api = [this](QByteArray, QString path, std::optional<Json>, bool) -> QCoro::Task<Json> {
            requests << path;
            co_return Json::object();
        };
        port.notify = [] {};
        port.preferences = [this]() -> platform::Preferences& { return preferences; };
        port.now = [] { return std::chrono::milliseconds(1709597229000); };
        port.discover = [] { return std::optional(kTarget); };
        port.ownNetworks = [] { return QList<wol::Ipv4Net>{kTarget.network}; };
        port.packetSocket = [] { return std::make_unique<CountingSocket>(); };
        port.sleep = [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; };
        wol = std::make_unique<wol::WakeOnLan>(std::move(port));
        access.state = [this]() -> const wol::WakeOnLan& { return *wol; };
        access.setEnabled = [this](bool on) -> QCoro::Task<> { co_await wol->setEnabled(on); };
        access.wakeDesk = [this](AccountDevice device, std::function<QCoro::Task<>()> then) -> QCoro::Task<> {
            woken << device.deviceId;
            connectsAfter << static_cast<bool>(then);
            co_return;
        };
        run = [this](std::function<QCoro::Task<>()> action) {
            ++runs;
            corvane::testing::runTask(action());
        };
    }

    platform::MemoryPreferences preferences;
    std::unique_ptr<wol::WakeOnLan> wol;
    WakeAccess access;
    RunAction run;
    QStringList requests;
    QStringList woken;
    QList<bool> connectsAfter;
    int runs = 0;
};

bool shownIn(QWidget& root, const QString& key) {
    auto* child = root.findChild<QWidget*>(key);
    return child != nullptr && child->isVisibleTo(&root);
}

}  // namespace

TEST(WakeOnLanSettings, TheSwitchTurnsItOnAndTheStatusFollows) {
    WakeBench bench;
    WakeOnLanSettings card(bench.access, bench.run);
    card.resize(600, 400);
    card.show();
    auto* toggle = card.findChild<QCheckBox*>("wol-switch");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(card.objectName(), "wol-settings");
    EXPECT_EQ(card.findChild<QLabel*>("wol-title")->text(), "Wake-on-LAN");
    EXPECT_EQ(toggle->text(), "Allow Wake-on-LAN for this desk");
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(shownIn(card, "wol-status"));
    EXPECT_FALSE(shownIn(card, "wol-last-helped"));
    EXPECT_EQ(card.findChild<QLabel*>("wol-note")->text(),
              "Another Corvane desktop app of your account must be online on the same local network to send "
              "the wake signal.");
    EXPECT_EQ(corvane::testing::accessibilityFaults(&card), "");

    // From the keyboard: offline, so the status says when it is reported.
    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    card.render();
    EXPECT_EQ(bench.runs, 1);
    EXPECT_TRUE(bench.wol->enabled());
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_EQ(card.findChild<QLabel*>("wol-status")->text(), "It is reported when this desk is next online.");
    EXPECT_EQ(textRoleOf(*card.findChild<QLabel*>("wol-status")), TextRole::Warning);

    // Online, signed in and offered: the target is reported and the line reads as ready.
    corvane::testing::runTask(
        bench.wol->onAuthenticated({QStringLiteral("wol.send")}, "dev-1", "http://127.0.0.1:1", true));
    card.render();
    EXPECT_EQ(bench.requests, QStringList{"/v1/devices/me/wol"});
    EXPECT_EQ(card.findChild<QLabel*>("wol-status")->text(), wol::wolReadyText(kTarget));
    EXPECT_EQ(textRoleOf(*card.findChild<QLabel*>("wol-status")), TextRole::Accent);

    // Helping another desk shows when.
    corvane::testing::runTask(bench.wol->handleWake(
        Json{{"wakeId", "w1"}, {"macs", {"02:00:00:00:00:0c"}}, {"network", "10.20.0.0/16"}}));
    card.render();
    EXPECT_TRUE(shownIn(card, "wol-last-helped"));
    EXPECT_TRUE(card.findChild<QLabel*>("wol-last-helped")
                    ->text()
                    .startsWith("This desk last sent a wake signal for your account at "));

    // From the accessible action: off again, the status goes and the target is deleted.
    ASSERT_TRUE(corvane::testing::doAccessibleAction(toggle, QAccessibleActionInterface::toggleAction()));
    card.render();
    EXPECT_FALSE(bench.wol->enabled());
    EXPECT_FALSE(shownIn(card, "wol-status"));
    EXPECT_EQ(bench.requests.last(), "/v1/devices/me/wol");
    EXPECT_EQ(bench.requests.size(), 3);  // the report of the helper, then the delete
    EXPECT_EQ(corvane::testing::accessibilityFaults(&card), "");
}

TEST(WakeDeskAction, TheButtonWakesTheDeskAndTheLineFollowsTheWake) {
    WakeBench bench;
    AccountDevice laptop;
    laptop.deviceId = QStringLiteral("laptop");
    laptop.name = QStringLiteral("Laptop");
    laptop.wol = true;
    laptop.status = QStringLiteral("offline");
    const WakeFacts facts{.accountsOn = true, .signedIn = true, .online = true};
    EXPECT_TRUE(WakeDeskAction::shows(bench.access, facts, laptop));
    EXPECT_FALSE(WakeDeskAction::shows(WakeAccess{}, facts, laptop)) << "nothing without the component";

    WakeDeskAction action(bench.access, bench.run, laptop, []() -> QCoro::Task<> { co_return; });
    action.render(facts, laptop);
    action.show();
    auto* button = action.findChild<QPushButton*>("wake-button-laptop");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(action.objectName(), "wake-laptop");
    EXPECT_EQ(button->text(), "Wake up and connect");
    EXPECT_EQ(button->accessibleName(), "Wake up and connect — Laptop");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(shownIn(action, "wake-text-laptop"));
    EXPECT_EQ(corvane::testing::accessibilityFaults(&action), "");

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(bench.woken.size(), 1) << "by the mouse";
    ASSERT_TRUE(corvane::testing::doAccessibleAction(button, QAccessibleActionInterface::pressAction()));
    // The accessible press clicks the way a mouse does, after the button showed itself pressed.
    QTRY_COMPARE(bench.woken.size(), 2);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(bench.woken, (QStringList{"laptop", "laptop", "laptop"})) << "by the keyboard";
    EXPECT_EQ(bench.connectsAfter, (QList<bool>{true, true, true}));

    // A wake the component follows: busy, then failed.
    auto busy = [&]() -> QCoro::Task<> { co_await bench.wol->wake(laptop); };
    bench.wol = std::make_unique<wol::WakeOnLan>([&] {
        wol::WakeOnLanPort port;
        port.api = [](QByteArray, QString, std::optional<Json>, bool) -> QCoro::Task<Json> {
            throw NetworkError(NetworkError::Kind::Unreachable, QStringLiteral("down"));
            co_return Json();
        };
        port.notify = [] {};
        port.preferences = [&]() -> platform::Preferences& { return bench.preferences; };
        port.now = [] { return std::chrono::milliseconds(0); };
        return port;
    }());
    corvane::testing::runTask(busy());
    action.render(facts, laptop);
    EXPECT_EQ(action.findChild<QLabel*>("wake-text-laptop")->text(),
              "The service could not be reached. Try again.");
    EXPECT_EQ(textRoleOf(*action.findChild<QLabel*>("wake-text-laptop")), TextRole::Warning);
    EXPECT_TRUE(shownIn(action, "wake-text-laptop"));
    EXPECT_TRUE(button->isEnabled()) << "a refused wake can be tried again";

    laptop.status = QStringLiteral("online");
    action.render(facts, laptop);
    EXPECT_FALSE(shownIn(action, "wake-button-laptop"));
}
