// What Home shows as functions of the hub's state: the note under the desk ID, the buttons of
// this desk, the Connect rule and status row, the unattended and host lines, and short times.
#include "ui/pages/home_view.h"

#include <gtest/gtest.h>
#include <QTimeZone>

#include "corvane/testing/print_qstring.h"
#include "locale/time_zone.h"

using namespace corvane;
using namespace corvane::ui;

namespace {

HubView named(HubView hub) {
    if (hub.publicId.isNull()) {
        hub.publicId = "123456789";
    }
    hub.deviceName = "Studio";
    return hub;
}

}  // namespace

TEST(DeskIdNote, FirstOfTheNineRulesThatApplies) {
    const struct {
        const char* name;
        HubView hub;
        QString note;
    } cases[] = {
        {"1 replaced", named({.replaced = true, .blockedNotice = "Blocked."}),
         "This desk went online in another Corvane window or on another computer."},
        {"2 blocked", named({.connectProblem = "Out of reach.", .blockedNotice = "This desk is blocked."}),
         "This desk is blocked."},
        {"3 never online and a problem", named({.connectProblem = "The service is out of reach."}),
         "The service is out of reach. The address is in Settings, under Control server."},
        {"3 does not apply once online before",
         named({.everOnline = true, .connectProblem = "Out of reach."}),
         "Studio · Offline: go online to receive requests"},
        {"4 keyring without ID", named({.keyringWaits = 1, .publicId = ""}),
         "Waiting for the desktop keyring…"},
        {"5 keyring", named({.online = true, .keyringWaits = 2}),
         "Studio · Waiting for the desktop keyring…"},
        {"6 no ID yet", named({.online = true, .publicId = ""}), "Go online to get your desk ID"},
        {"7 online", named({.online = true}), "Studio"},
        {"8 reconnecting after being online", named({.everOnline = true, .reconnectScheduled = true}),
         "Studio · Reconnecting to the service…"},
        {"8 trying before the first success", named({.reconnectingByItself = true}),
         "Studio · Not connected yet. Trying again…"},
        {"9 offline", named({}), "Studio · Offline: go online to receive requests"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deskIdNote(c.hub), c.note) << c.name;
    }
}

TEST(HomeButtons, FollowTheConnectionState) {
    using K = ButtonKind;
    using A = HomeAction;
    const struct {
        const char* name;
        HubView hub;
        std::vector<HomeButton> buttons;
    } cases[] = {
        {"online", {.online = true}, {{K::Outlined, "Go offline", "go-offline", true, A::GoOffline}}},
        {"online, connecting",
         {.online = true, .connecting = true},
         {{K::Outlined, "Go offline", "go-offline", false, A::GoOffline}}},
        {"replaced",
         {.replaced = true, .reconnectScheduled = true},
         {{K::Filled, "Use it here", "use-it-here", true, A::UseItHere}}},
        {"lost after being online",
         {.everOnline = true, .reconnectScheduled = true, .connectProblem = "x"},
         {{K::Filled, "Reconnect now", "reconnect-now", true, A::Connect},
          {K::Text, "Stay offline", "stay-offline", true, A::StayOffline}}},
        {"unreachable, never online",
         {.reconnectScheduled = true, .connectProblem = "Out of reach."},
         {{K::Filled, "Try again now", "reconnect-now", true, A::Connect},
          {K::Text, "Stay offline", "stay-offline", true, A::StayOffline},
          {K::Text, "Control server settings", "open-control-server", true, A::OpenSettings}}},
        {"first start, initialising",
         {.initializing = true},
         {{K::Filled, "Go online", "go-online", false, A::Connect}}},
        {"connecting", {.connecting = true}, {{K::Filled, "Connecting…", "go-online", false, A::Connect}}},
        {"offline by choice", {}, {{K::Filled, "Go online", "go-online", true, A::Connect}}},
    };
    for (const auto& c : cases) {
        const auto buttons = homeButtons(c.hub);
        ASSERT_EQ(buttons.size(), c.buttons.size()) << c.name;
        for (size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i], c.buttons[i])
                << c.name << " #" << i << ": " << buttons[i].text.toStdString();
        }
    }
}

TEST(ShownDeskId, GroupsEveryThreeDigitsFollowedByADigit) {
    EXPECT_EQ(shownDeskId("123456789"), "123 456 789");
    EXPECT_EQ(shownDeskId("1234567"), "123 456 7");
    EXPECT_EQ(shownDeskId(""), "••• ••• •••");
}

TEST(ConnectRules, ButtonStatusAndStaleness) {
    const QDateTime later = QDateTime::currentDateTime().addSecs(30);
    const HubView idle{.online = true, .display = "Ready to connect"};
    EXPECT_TRUE(connectEnabled(idle, {.typed = ""}));  // enabled whatever the field holds
    EXPECT_FALSE(connectEnabled({.online = false}, {}));
    EXPECT_FALSE(connectEnabled({.online = true, .hasSession = true, .pending = true}, {}));
    EXPECT_FALSE(connectEnabled({.online = true, .requesting = true}, {}));
    EXPECT_FALSE(connectEnabled({.online = true, .updateRequired = true}, {}));
    EXPECT_FALSE(connectEnabled(idle, {.typed = "111222333", .waitUntil = later}));
    // A wait does not count while a request is under way.
    EXPECT_EQ(connectWait({.online = true, .requesting = true}, {.waitUntil = later}), std::nullopt);

    const HubView refused{.online = true,
                          .display = "That desk declined.",
                          .lastTarget = "111222333",
                          .refusalAction = QString("update")};
    EXPECT_EQ(connectStatus(refused, " 111 222 333 "), (StatusRow{"That desk declined.", TextRole::Muted}));
    EXPECT_EQ(connectStatus(refused, "444555666"), (StatusRow{"Ready to connect", TextRole::Muted}));
    EXPECT_EQ(connectStatus(refused, ""), (StatusRow{"That desk declined.", TextRole::Muted}));
    EXPECT_TRUE(showsDownload(refused, "111222333"));
    EXPECT_FALSE(showsDownload(refused, "444555666"));
    HubView hosting = refused;
    hosting.hasSession = hosting.pending = hosting.host = true;
    EXPECT_EQ(connectStatus(hosting, "111222333").text, "");
    EXPECT_FALSE(showsDownload(hosting, "111222333"));
    EXPECT_FALSE(
        connectStatusStale({.online = true, .requesting = true, .lastTarget = "111222333"}, "444555666"));

    EXPECT_EQ(connectLabel(false), "Connect to desk");
    EXPECT_EQ(connectLabel(true), "Connect unattended");
}

TEST(ConnectRules, TheStatusRowTellsTheUnattendedSignInByIconAndColour) {
    using unattended::ControllerAuthState;
    const struct {
        ControllerAuthState auth;
        StatusIcon icon;
        TextRole role;
    } cases[] = {
        {ControllerAuthState::None, StatusIcon::None, TextRole::Muted},
        {ControllerAuthState::Pending, StatusIcon::Key, TextRole::Accent},
        {ControllerAuthState::Authenticating, StatusIcon::Key, TextRole::Accent},
        {ControllerAuthState::PasswordRequired, StatusIcon::Key, TextRole::Accent},
        {ControllerAuthState::CodeRequired, StatusIcon::Key, TextRole::Accent},
        {ControllerAuthState::Authenticated, StatusIcon::ShieldTick, TextRole::Green},
        {ControllerAuthState::LockedOut, StatusIcon::PadlockClock, TextRole::Warning},
        {ControllerAuthState::Failed, StatusIcon::ShieldCrossed, TextRole::Danger},
        {ControllerAuthState::Unsupported, StatusIcon::ShieldCrossed, TextRole::Danger},
    };
    for (const auto& c : cases) {
        const HubView hub{.online = true,
                          .display = "Unattended sign-in failed",
                          .lastTarget = "111222333",
                          .controllerAuth = c.auth};
        EXPECT_EQ(connectStatus(hub, "111222333"), (StatusRow{"Unattended sign-in failed", c.role, c.icon}))
            << static_cast<int>(c.auth);
        // An answer about another desk than the one typed now: no icon, muted.
        EXPECT_EQ(connectStatus(hub, "444555666"), (StatusRow{"Ready to connect", TextRole::Muted}))
            << static_cast<int>(c.auth);
    }
}

TEST(ConnectRules, OwnRequestShowsCountdownAndCancel) {
    const QDateTime deadline = QDateTime::currentDateTime().addSecs(60);
    const HubView attended{.online = true, .hasSession = true, .pending = true, .requestDeadline = deadline};
    EXPECT_TRUE(showsCancelRequest(attended));
    EXPECT_TRUE(showsRequestCountdown(attended));
    HubView unattended = attended;
    unattended.sessionUnattended = true;
    EXPECT_TRUE(showsCancelRequest(unattended));
    EXPECT_FALSE(showsRequestCountdown(unattended));
    HubView incoming = attended;
    incoming.host = true;
    EXPECT_FALSE(showsCancelRequest(incoming));
    EXPECT_FALSE(showsRequestCountdown(incoming));
    EXPECT_EQ(requestCountdownText(std::chrono::seconds(90)), "The person at that desk has 1:30 to accept.");
}

TEST(UnattendedLine, PausedAdvertisedOrAsking) {
    const auto line = [](std::optional<UnattendedPolicy> policy, bool advertise) {
        HubView hub;
        hub.policy = policy;
        hub.advertiseUnattended = advertise;
        return unattendedLine(hub);
    };
    EXPECT_EQ(line(UnattendedPolicy{.enabled = true, .paused = true, .grants = 3}, true),
              (UnattendedLine{"Unattended access is paused. You approve every incoming request.",
                              TextRole::Warning, true}));
    EXPECT_EQ(line(UnattendedPolicy{.enabled = true, .grants = 2, .password = true}, true).text,
              "Attended requests ask you. Unattended access is on (2 trusted devices and password).");
    EXPECT_EQ(line(UnattendedPolicy{.enabled = true, .grants = 1}, true).text,
              "Attended requests ask you. Unattended access is on (1 trusted device).");
    EXPECT_EQ(line(UnattendedPolicy{.enabled = true, .password = true}, true).text,
              "Attended requests ask you. Unattended access is on (password).");
    // Set up for another service endpoint: not advertised here.
    EXPECT_EQ(line(UnattendedPolicy{.enabled = true, .grants = 1}, false),
              (UnattendedLine{"You approve every incoming request.", TextRole::Muted, false}));
    EXPECT_EQ(safetyLine({.advertiseUnattended = true}),
              "Encrypted screen sessions · Local approval for attended requests · Visible stop control");
    EXPECT_EQ(safetyLine({}), "Encrypted screen sessions · Local approval · Visible stop control");
}

TEST(HostStatusLine, WaitingRequestElseTheNotice) {
    EXPECT_EQ(hostStatusLine({}), std::nullopt);
    const HubView waiting{.hasSession = true,
                          .pending = true,
                          .host = true,
                          .peerName = "Asha",
                          .hostNotice = "You missed a request."};
    EXPECT_EQ(hostStatusLine(waiting),
              (HostStatusLine{"Request from Asha is waiting for your answer", true}));
    HubView unattended = waiting;
    unattended.sessionUnattended = true;
    EXPECT_EQ(hostStatusLine(unattended)->text, "Unattended request from Asha");
    EXPECT_EQ(hostStatusLine({.hostNotice = "You missed a request from Asha."}),
              (HostStatusLine{"You missed a request from Asha.", false, true, true}));
    EXPECT_EQ(hostStatusLine({.hostNotice = "Session ended."}),
              (HostStatusLine{"Session ended.", false, false, true}));
}

TEST(NoteTime, TwelveHourClockWithTheDateOnAnotherDay) {
    setTimeZone("UTC");
    const QDateTime now(QDate(2026, 3, 8), QTime(15, 0), QTimeZone::utc());
    EXPECT_EQ(noteTime(QDateTime(QDate(2026, 3, 8), QTime(0, 5), QTimeZone::utc()), now), "12:05 AM");
    EXPECT_EQ(noteTime(QDateTime(QDate(2026, 3, 8), QTime(12, 0), QTimeZone::utc()), now), "12:00 PM");
    EXPECT_EQ(noteTime(QDateTime(QDate(2026, 3, 7), QTime(21, 5), QTimeZone::utc()), now),
              "3/7/2026, 9:05 PM");
    // The day is the chosen zone's: 21:05 UTC on the 7th is the 8th in Kolkata.
    setTimeZone("Asia/Kolkata");
    EXPECT_EQ(noteTime(QDateTime(QDate(2026, 3, 7), QTime(21, 5), QTimeZone::utc()), now), "2:35 AM");
    setTimeZone("auto");
}
