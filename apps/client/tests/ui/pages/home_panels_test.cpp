// Home's this-desk and connect panels on the offscreen platform, in each state of the hub: what
// they show, which controls are enabled, and what a person's actions ask for.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "corvane/testing/print_qstring.h"
#include "tests/ui/elements/offscreen_app.h"
#include "ui/elements/countdown_text.h"
#include "ui/elements/text_field.h"
#include "ui/pages/connect_panel.h"
#include "ui/pages/this_desk_panel.h"

using namespace corvane;
using namespace corvane::ui;

namespace {

class HomePanels : public ::testing::Test {
protected:
    void SetUp() override { corvane::testing::offscreenApp(); }

    // The visible buttons of this desk, in order, with their enabled state.
    static QStringList buttons(const ThisDeskPanel& panel) {
        QStringList shown;
        auto all = panel.findChildren<QPushButton*>();
        std::sort(all.begin(), all.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
        for (QPushButton* button : all) {
            if (button->isVisibleTo(&panel) && button->objectName() != "home-unattended-resume") {
                shown << button->text() + (button->isEnabled() ? "" : " (disabled)");
            }
        }
        return shown;
    }

    template <typename T>
    static T* find(const QWidget& parent, const char* key) {
        T* child = parent.findChild<T*>(QString::fromLatin1(key));
        EXPECT_NE(child, nullptr) << key;
        return child;
    }

    static bool shows(const QWidget& parent, const char* key) {
        QWidget* child = parent.findChild<QWidget*>(QString::fromLatin1(key));
        return child != nullptr && child->isVisibleTo(&parent);
    }
};

HubView desk(HubView hub) {
    hub.deviceName = "Studio";
    return hub;
}

}  // namespace

TEST_F(HomePanels, ThisDeskInEachConnectionState) {
    const struct {
        const char* name;
        HubView hub;
        const char* id;
        const char* note;
        QStringList buttons;
    } cases[] = {
        {"first start, still initialising",
         desk({.initializing = true}),
         "••• ••• •••",
         "Go online to get your desk ID",
         {"Go online (disabled)"}},
        {"automatic connect, never online yet",
         desk({.connecting = true, .reconnectingByItself = true, .publicId = "123456789"}),
         "123 456 789",
         "Studio · Not connected yet. Trying again…",
         {"Connecting… (disabled)", "Copy ID"}},
        {"online, idle",
         desk({.online = true, .everOnline = true, .publicId = "123456789"}),
         "123 456 789",
         "Studio",
         {"Go offline", "Copy ID"}},
        {"unreachable, retry scheduled",
         desk({.reconnectScheduled = true,
               .connectProblem = "Could not reach the service.",
               .publicId = "123456789"}),
         "123 456 789",
         "Could not reach the service. The address is in Settings, under Control server.",
         {"Try again now", "Stay offline", "Control server settings", "Copy ID"}},
        {"lost after being online",
         desk({.everOnline = true, .reconnectScheduled = true, .publicId = "123456789"}),
         "123 456 789",
         "Studio · Reconnecting to the service…",
         {"Reconnect now", "Stay offline", "Copy ID"}},
        {"offline by choice",
         desk({.everOnline = true, .publicId = "123456789"}),
         "123 456 789",
         "Studio · Offline: go online to receive requests",
         {"Go online", "Copy ID"}},
        {"went online elsewhere",
         desk({.replaced = true, .publicId = "123456789"}),
         "123 456 789",
         "This desk went online in another Corvane window or on another computer.",
         {"Use it here", "Copy ID"}},
        {"blocked",
         desk({.blockedNotice = "This desk was blocked by the service.", .publicId = "123456789"}),
         "123 456 789",
         "This desk was blocked by the service.",
         {"Go online", "Copy ID"}},
        {"keyring slow",
         desk({.online = true, .keyringWaits = 1, .publicId = "123456789"}),
         "123 456 789",
         "Studio · Waiting for the desktop keyring…",
         {"Go offline", "Copy ID"}},
    };
    for (const auto& c : cases) {
        ThisDeskPanel panel;
        panel.resize(420, 400);
        panel.render(c.hub, QDateTime::currentDateTime());
        panel.show();
        EXPECT_EQ(find<QLabel>(panel, "desk-id")->text(), QString::fromUtf8(c.id)) << c.name;
        EXPECT_EQ(find<QLabel>(panel, "desk-id-note")->text(), QString::fromUtf8(c.note)) << c.name;
        EXPECT_EQ(buttons(panel), c.buttons) << c.name << ": " << buttons(panel).join(", ").toStdString();
        EXPECT_EQ(find<QLabel>(panel, "home-unattended")->text(), "You approve every incoming request.")
            << c.name;
        EXPECT_FALSE(shows(panel, "host-status")) << c.name;
    }
}

TEST_F(HomePanels, ButtonsOfThisDeskAskForTheirActions) {
    ThisDeskPanel panel;
    QSignalSpy actions(&panel, &ThisDeskPanel::actionChosen);
    QSignalSpy copies(&panel, &ThisDeskPanel::copyId);
    panel.render(
        desk({.reconnectScheduled = true, .connectProblem = "Out of reach.", .publicId = "123456789"}),
        QDateTime::currentDateTime());
    panel.show();
    find<QPushButton>(panel, "reconnect-now")->click();
    find<QPushButton>(panel, "stay-offline")->click();
    find<QPushButton>(panel, "open-control-server")->click();
    find<QPushButton>(panel, "copy-id")->click();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0][0].value<HomeAction>(), HomeAction::Connect);
    EXPECT_EQ(actions[1][0].value<HomeAction>(), HomeAction::StayOffline);
    EXPECT_EQ(actions[2][0].value<HomeAction>(), HomeAction::OpenSettings);
    EXPECT_EQ(copies.size(), 1);

    // Going online turns the same row into "Go offline", which asks to go offline.
    panel.render(desk({.online = true, .publicId = "123456789"}), QDateTime::currentDateTime());
    find<QPushButton>(panel, "go-offline")->click();
    EXPECT_EQ(actions.last()[0].value<HomeAction>(), HomeAction::GoOffline);
    EXPECT_EQ(panel.findChild<QPushButton*>("reconnect-now"), nullptr);
}

TEST_F(HomePanels, HostStatusShowsTheWaitingRequestOrTheNoticeWithDismiss) {
    ThisDeskPanel panel;
    QSignalSpy dismissed(&panel, &ThisDeskPanel::hostNoticeDismissed);
    panel.show();
    panel.render(
        desk({.online = true, .hasSession = true, .pending = true, .host = true, .peerName = "Asha"}),
        QDateTime::currentDateTime());
    EXPECT_EQ(find<QLabel>(panel, "host-status")->text(), "Request from Asha is waiting for your answer");
    EXPECT_FALSE(shows(panel, "host-status-time"));
    EXPECT_FALSE(shows(panel, "host-status-dismiss"));

    const QDateTime now = QDateTime::currentDateTime();
    panel.render(desk({.online = true, .hostNotice = "You missed a request from Asha.", .hostNoticeAt = now}),
                 now);
    EXPECT_EQ(find<QLabel>(panel, "host-status")->text(), "You missed a request from Asha.");
    EXPECT_TRUE(shows(panel, "host-status-time"));
    find<QToolButton>(panel, "host-status-dismiss")->click();
    EXPECT_EQ(dismissed.size(), 1);
}

TEST_F(HomePanels, ConnectPanelInEachState) {
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(90);
    const struct {
        const char* name;
        HubView hub;
        ConnectInput input;
        bool connectEnabled;
        bool choiceEnabled;
        const char* status;
        bool countdown;
        bool cancel;
    } cases[] = {
        {"offline", {.display = "Offline"}, {}, false, true, "Offline", false, false},
        {"online, idle",
         {.online = true, .display = "Ready to connect"},
         {},
         true,
         true,
         "Ready to connect",
         false,
         false},
        {"own request on its way",
         {.online = true, .display = "Waiting for approval", .requesting = true},
         {},
         false,
         true,
         "Waiting for approval",
         false,
         false},
        {"own attended request waiting",
         {.online = true,
          .display = "Waiting for approval",
          .hasSession = true,
          .pending = true,
          .requestDeadline = deadline},
         {},
         false,
         false,
         "Waiting for approval",
         true,
         true},
        {"own unattended request waiting",
         {.online = true,
          .display = "Requesting unattended access",
          .hasSession = true,
          .pending = true,
          .sessionUnattended = true,
          .requestDeadline = deadline},
         {.unattended = true},
         false,
         false,
         "Requesting unattended access",
         false,
         true},
        {"a request to this desk waits",
         {.online = true, .display = "Request from Asha", .hasSession = true, .pending = true, .host = true},
         {},
         false,
         false,
         "",
         false,
         false},
        {"refused desk typed again",
         {.online = true, .display = "That desk declined.", .lastTarget = "111222333"},
         {.typed = "111 222 333"},
         true,
         true,
         "That desk declined.",
         false,
         false},
        {"another desk typed after a refusal",
         {.online = true, .display = "That desk declined.", .lastTarget = "111222333"},
         {.typed = "444 555 666"},
         true,
         true,
         "Ready to connect",
         false,
         false},
    };
    for (const auto& c : cases) {
        ConnectPanel panel;
        panel.show();
        panel.render(c.hub, c.input, std::nullopt, [] { return QString(); });
        EXPECT_EQ(find<QPushButton>(panel, "connect-button")->isEnabled(), c.connectEnabled) << c.name;
        EXPECT_EQ(find<QPushButton>(panel, "mode-unattended")->isEnabled(), c.choiceEnabled) << c.name;
        EXPECT_EQ(find<QLabel>(panel, "connect-status")->text(), QString::fromUtf8(c.status)) << c.name;
        EXPECT_TRUE(shows(panel, "connect-status")) << c.name;
        EXPECT_FALSE(shows(panel, "connect-wait")) << c.name;
        EXPECT_EQ(shows(panel, "request-countdown"), c.countdown) << c.name;
        EXPECT_EQ(shows(panel, "cancel-request"), c.cancel) << c.name;
        EXPECT_FALSE(shows(panel, "connect-update-reason")) << c.name;
        EXPECT_FALSE(shows(panel, "connect-target-error")) << c.name;
    }
}

TEST_F(HomePanels, TheModeFollowsAScreenReadersToggleAndTheKeyboardButNotARender) {
    ConnectPanel panel;
    panel.show();
    QSignalSpy modes(&panel, &ConnectPanel::modeChosen);
    const HubView idle{.online = true, .display = "Ready to connect"};
    const auto toggle = [&](const char* key) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(find<QPushButton>(panel, key));
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->actionInterface(), nullptr);
        ASSERT_TRUE(
            node->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
        node->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    panel.render(idle, {}, std::nullopt, [] { return QString(); });
    toggle("mode-unattended");
    ASSERT_EQ(modes.size(), 1);
    EXPECT_TRUE(modes[0][0].toBool());

    panel.render(idle, {.unattended = true}, std::nullopt, [] { return QString(); });
    panel.render(idle, {}, std::nullopt, [] { return QString(); });
    EXPECT_EQ(modes.size(), 1) << "showing the choice is not choosing";

    auto* unattended = find<QPushButton>(panel, "mode-unattended");
    unattended->setFocus();
    QTest::keyClick(unattended, Qt::Key_Space);
    ASSERT_EQ(modes.size(), 2);
    EXPECT_TRUE(modes[1][0].toBool());
    panel.render(idle, {.unattended = true}, std::nullopt, [] { return QString(); });
    toggle("mode-attended");
    ASSERT_EQ(modes.size(), 3);
    EXPECT_FALSE(modes[2][0].toBool());
}

TEST_F(HomePanels, ConnectPanelModeErrorWaitAndCountdown) {
    ConnectPanel panel;
    panel.show();
    QSignalSpy modes(&panel, &ConnectPanel::modeChosen);
    QSignalSpy submitted(&panel, &ConnectPanel::submitted);
    const HubView idle{.online = true, .display = "Ready to connect"};

    panel.render(idle, {.unattended = true}, std::nullopt, [] { return QString(); });
    EXPECT_EQ(find<QPushButton>(panel, "connect-button")->text(), "Connect unattended");
    EXPECT_TRUE(find<QLabel>(panel, "connect-mode-note")->text().startsWith("No one needs to be there."));
    find<QPushButton>(panel, "mode-attended")->click();
    ASSERT_EQ(modes.size(), 1);
    EXPECT_FALSE(modes[0][0].toBool());

    panel.render(idle, {}, QString("Enter a nine-digit desk ID."), [] { return QString(); });
    EXPECT_EQ(find<QPushButton>(panel, "connect-button")->text(), "Connect to desk");
    EXPECT_EQ(find<QLabel>(panel, "connect-target-error")->text(), "Enter a nine-digit desk ID.");
    EXPECT_TRUE(shows(panel, "connect-target-error"));

    QLineEdit* field = find<QLineEdit>(panel, "connect-target");
    EXPECT_EQ(field->placeholderText(), "Enter 9-digit desk ID");
    QTest::keyClicks(field, "111222333");
    EXPECT_EQ(field->text(), "111 222 333");
    QTest::keyClick(field, Qt::Key_Return);
    find<QPushButton>(panel, "connect-button")->click();
    ASSERT_EQ(submitted.size(), 2);
    EXPECT_EQ(submitted[0][0].toString(), "111 222 333");

    // A remembered wait for the typed desk counts down in place of the status and disables Connect.
    panel.render(idle, {.typed = "111 222 333", .waitUntil = QDateTime::currentDateTime().addSecs(30)},
                 std::nullopt, [] { return QString("You can ask this desk again in 30 s."); });
    EXPECT_FALSE(find<QPushButton>(panel, "connect-button")->isEnabled());
    EXPECT_TRUE(shows(panel, "connect-wait"));
    EXPECT_FALSE(shows(panel, "connect-status"));
    EXPECT_EQ(find<CountdownText>(panel, "connect-wait")->text(), "You can ask this desk again in 30 s.");

    // The own request's countdown says how long the other desk has.
    panel.render({.online = true,
                  .hasSession = true,
                  .pending = true,
                  .requestDeadline = QDateTime::currentDateTime().addMSecs(89500)},
                 {}, std::nullopt, [] { return QString(); });
    EXPECT_EQ(find<CountdownText>(panel, "request-countdown")->text(),
              "The person at that desk has 1:30 to accept.");
    QSignalSpy cancels(&panel, &ConnectPanel::cancelRequest);
    find<QPushButton>(panel, "cancel-request")->click();
    EXPECT_EQ(cancels.size(), 1);
}

// A wrong desk ID takes the focus to the field that shows the error, once: a render with the same
// error leaves the focus where the person has since put it.
TEST_F(HomePanels, AnErrorTakesTheFocusToTheField) {
    QWidget window;
    auto* elsewhere = new QPushButton(QStringLiteral("Go offline"), &window);
    auto* panel = new ConnectPanel(&window);
    panel->move(0, 60);
    window.resize(600, 700);
    window.show();
    const HubView idle{.online = true, .display = "Ready to connect"};
    panel->render(idle, {.typed = "12345678"}, std::nullopt, [] { return QString(); });
    elsewhere->setFocus();
    ASSERT_EQ(window.focusWidget(), elsewhere);

    panel->render(idle, {.typed = "12345678"}, QString("Enter a nine-digit desk ID."),
                  [] { return QString(); });
    EXPECT_EQ(window.focusWidget(), find<QLineEdit>(*panel, "connect-target"));

    elsewhere->setFocus();
    panel->render(idle, {.typed = "12345678"}, QString("Enter a nine-digit desk ID."),
                  [] { return QString(); });
    EXPECT_EQ(window.focusWidget(), elsewhere);
}

TEST_F(HomePanels, UpdateRequiredAndDownload) {
    ConnectPanel panel;
    panel.show();
    panel.render({.online = true,
                  .display = "Update Corvane to connect to this desk.",
                  .lastTarget = "111222333",
                  .refusalAction = QString("update"),
                  .updateRequired = true},
                 {.typed = "111222333"}, std::nullopt, [] { return QString(); });
    EXPECT_TRUE(shows(panel, "connect-update-reason"));
    EXPECT_FALSE(find<QPushButton>(panel, "connect-button")->isEnabled());
    EXPECT_TRUE(shows(panel, "connect-download"));
    panel.render(
        {.online = true, .display = "x", .lastTarget = "111222333", .refusalAction = QString("update")},
        {.typed = "444555666"}, std::nullopt, [] { return QString(); });
    EXPECT_FALSE(shows(panel, "connect-download"));
}

TEST_F(HomePanels, TheStatusRowShowsTheSignInStateByIconAndColour) {
    ConnectPanel panel;
    panel.show();
    auto* icon = find<QLabel>(panel, "connect-status-icon");
    auto* status = find<QLabel>(panel, "connect-status");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(status, nullptr);
    panel.render({.online = true, .display = "Ready to connect"}, {}, std::nullopt, [] { return QString(); });
    EXPECT_FALSE(icon->isVisibleTo(&panel));
    EXPECT_EQ(textRoleOf(*status), TextRole::Muted);

    const HubView failed{.online = true,
                         .display = "Unattended sign-in failed",
                         .lastTarget = "111222333",
                         .controllerAuth = unattended::ControllerAuthState::LockedOut};
    panel.render(failed, {.typed = "111222333"}, std::nullopt, [] { return QString(); });
    EXPECT_TRUE(icon->isVisibleTo(&panel));
    EXPECT_FALSE(icon->pixmap().isNull());
    EXPECT_EQ(icon->property("statusIcon").toInt(), static_cast<int>(StatusIcon::PadlockClock));
    EXPECT_EQ(textRoleOf(*status), TextRole::Warning);
    // Drawn in the text's colour.
    const QImage drawn = icon->pixmap().toImage();
    bool inWarning = false;
    for (int y = 0; y < drawn.height() && !inWarning; ++y) {
        for (int x = 0; x < drawn.width() && !inWarning; ++x) {
            const QColor pixel = drawn.pixelColor(x, y);
            inWarning = pixel.alpha() == 255 &&
                        pixel.rgb() == roleColour(corvane::palette(), TextRole::Warning).rgb();
        }
    }
    EXPECT_TRUE(inWarning);
}
