// What the wake-on-LAN card and the wake action show for each state of the client and the wake.
#include "ui/wake/wake_view.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "locale/time_zone.h"

namespace corvane::ui {
namespace {

using wol::DeskWake;
using wol::WakePhase;

TEST(WolCardView, StatusShowsOnlyWhileOnAndReadsAsReadyOnlyWhenReported) {
    const QString ready = QStringLiteral("On: adapter 02:00:00:00:00:0b on 10.20.0.0/16.");
    const struct {
        const char* name;
        bool enabled;
        QString status;
        bool reported;
        std::optional<QString> shown;
        TextRole role;
    } cases[] = {
        {"off", false, ready, true, std::nullopt, TextRole::Warning},
        {"on, nothing to say", true, QString(), false, std::nullopt, TextRole::Warning},
        {"ready", true, ready, true, ready, TextRole::Accent},
        {"ready line before the report came", true, ready, false, ready, TextRole::Warning},
        {"problem", true, "Sign in to an account to use Wake-on-LAN.", false,
         "Sign in to an account to use Wake-on-LAN.", TextRole::Warning},
        {"problem after a report", true, "This service does not offer Wake-on-LAN.", true,
         "This service does not offer Wake-on-LAN.", TextRole::Warning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WolCardView view = wolCardView(c.enabled, c.status, c.reported, std::nullopt);
        EXPECT_EQ(view.status, c.shown);
        if (c.shown) {
            EXPECT_EQ(view.statusRole, c.role);
        }
        EXPECT_FALSE(view.lastHelped);
    }
}

TEST(WolCardView, LastHelpedNamesTheMomentAsSessionTimesDo) {
    setTimeZone(QStringLiteral("UTC"));
    // 2024-03-05T00:07:09.000Z
    const WolCardView view = wolCardView(false, QString(), false, std::chrono::milliseconds(1709597229000));
    EXPECT_EQ(view.lastHelped,
              QStringLiteral("This desk last sent a wake signal for your account at 3/5/2024, 12:07:09 AM."));
}

TEST(WakeAction, PlacementLabelEnablingAndLineFollowTheWake) {
    AccountDevice asleep;
    asleep.deviceId = QStringLiteral("laptop");
    asleep.wol = true;
    asleep.status = QStringLiteral("offline");
    AccountDevice awake = asleep;
    awake.status = QStringLiteral("online");
    AccountDevice noWol = asleep;
    noWol.wol = false;
    const WakeFacts ready{.accountsOn = true, .signedIn = true, .online = true};
    const auto wake = [](WakePhase phase) {
        return std::optional(DeskWake{phase, QStringLiteral("line"), {}});
    };
    const struct {
        const char* name;
        WakeFacts facts;
        AccountDevice device;
        std::optional<DeskWake> wake;
        bool connects;
        bool shows;
        bool button;
        const char* label;
        bool enabled;
        std::optional<TextRole> line;
    } cases[] = {
        {"asleep", ready, asleep, std::nullopt, false, true, true, "Wake up", true, std::nullopt},
        {"asleep, connect after", ready, asleep, std::nullopt, true, true, true, "Wake up and connect", true,
         std::nullopt},
        {"accounts off",
         {.signedIn = true, .online = true},
         asleep,
         std::nullopt,
         false,
         false,
         true,
         "Wake up",
         true,
         std::nullopt},
        {"signed out",
         {.accountsOn = true, .online = true},
         asleep,
         std::nullopt,
         false,
         false,
         true,
         "Wake up",
         true,
         std::nullopt},
        {"not stored", ready, noWol, std::nullopt, false, false, false, "Wake up", false, std::nullopt},
        {"online, no wake", ready, awake, std::nullopt, false, false, false, "Wake up", false, std::nullopt},
        {"client offline",
         {.accountsOn = true, .signedIn = true},
         asleep,
         std::nullopt,
         false,
         true,
         true,
         "Wake up",
         false,
         std::nullopt},
        {"in a session, connect after",
         {.accountsOn = true, .signedIn = true, .online = true, .inSession = true},
         asleep,
         std::nullopt,
         true,
         true,
         true,
         "Wake up and connect",
         false,
         std::nullopt},
        {"in a session, wake only",
         {.accountsOn = true, .signedIn = true, .online = true, .inSession = true},
         asleep,
         std::nullopt,
         false,
         true,
         true,
         "Wake up",
         true,
         std::nullopt},
        {"asking", ready, asleep, wake(WakePhase::Asking), false, true, true, "Waking…", false,
         TextRole::Muted},
        {"sending", ready, asleep, wake(WakePhase::Sending), true, true, true, "Waking…", false,
         TextRole::Muted},
        {"sent", ready, asleep, wake(WakePhase::Sent), false, true, true, "Waking…", false, TextRole::Muted},
        {"refused", ready, asleep, wake(WakePhase::Refused), false, true, true, "Wake up", true,
         TextRole::Warning},
        {"failed", ready, asleep, wake(WakePhase::Failed), false, true, true, "Wake up", true,
         TextRole::Warning},
        {"still offline", ready, asleep, wake(WakePhase::StillOffline), false, true, true, "Wake up", true,
         TextRole::Warning},
        {"woke, list not refreshed", ready, asleep, wake(WakePhase::Online), false, true, false, "Wake up",
         false, TextRole::Accent},
        {"woke and online", ready, awake, wake(WakePhase::Online), false, true, false, "Wake up", false,
         TextRole::Accent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wakeActionShows(c.facts, c.device, c.wake), c.shows);
        const WakeActionView view = wakeActionView(c.facts, c.device, c.wake, c.connects);
        EXPECT_EQ(view.buttonShown, c.button);
        EXPECT_EQ(view.label, QString::fromUtf8(c.label));
        EXPECT_EQ(view.enabled, c.enabled);
        EXPECT_EQ(view.text.has_value(), c.line.has_value());
        if (c.line) {
            EXPECT_EQ(view.textRole, *c.line);
        }
    }
}

}  // namespace
}  // namespace corvane::ui
