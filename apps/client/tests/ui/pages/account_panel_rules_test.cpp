// The account panel's device rows and its two-step sign-in line.
#include "ui/pages/account_panel_rules.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "locale/time_zone.h"

using namespace corvane;
using namespace corvane::ui;

TEST(AccountPanelRules, DeviceIconByPlatformWord) {
    const struct {
        const char* platform;
        LineIcon icon;
    } cases[] = {{"android", LineIcon::Phone}, {"ios", LineIcon::Phone},     {"web", LineIcon::Globe},
                 {"browser", LineIcon::Globe}, {"linux", LineIcon::Monitor}, {"iOS", LineIcon::Monitor},
                 {"", LineIcon::Monitor}};
    for (const auto& c : cases)
        EXPECT_EQ(deviceIcon(c.platform), c.icon) << c.platform;
}

TEST(AccountPanelRules, DeviceRowNamesIdPlatformStateAndLastSeenWhileAway) {
    setTimeZone(QStringLiteral("UTC"));
    const QString seen = "2024-03-05T00:07:09Z";
    const struct {
        AccountDevice device;
        const char* title;
        const char* subtitle;
    } cases[] = {
        {{.deviceId = "d1",
          .publicId = "111222333",
          .name = "Studio",
          .platform = "linux",
          .status = "online",
          .lastSeen = seen},
         "Studio",
         "Desk ID 111 222 333 · Linux · Online"},
        {{.deviceId = "d2", .name = "", .platform = "windows", .status = "offline", .lastSeen = seen},
         "Unnamed device",
         "Windows · Offline · last seen 3/5/2024, 12:07 AM"},
        {{.deviceId = "d3",
          .publicId = "444555666",
          .name = "Laptop",
          .platform = "macos",
          .status = "signed_out"},
         "Laptop",
         "Desk ID 444 555 666 · macOS · Signed out"},
        {{.deviceId = "d4", .name = "Old", .platform = "linux", .status = "asleep"},
         "Old",
         "Linux · Offline"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(deviceTitle(c.device), c.title) << c.title;
        EXPECT_EQ(deviceSubtitle(c.device), QString::fromUtf8(c.subtitle)) << c.title;
    }
}

TEST(AccountPanelRules, OneLineInsteadOfRows) {
    EXPECT_EQ(devicesLine("timed out", true), "Your devices could not be listed: timed out");
    EXPECT_EQ(devicesLine("timed out", false), "Your devices could not be listed: timed out");
    EXPECT_EQ(devicesLine("", true), "No other device uses this account yet.");
    EXPECT_EQ(devicesLine("", false), std::nullopt);
}

TEST(AccountPanelRules, TwoStepLineSaysTheStateOnlyWhenKnown) {
    const QString how = QString::fromUtf8(
        "To turn two-step sign-in on or off, open the web console at https://console.example and go to "
        "Profile → Security.");
    EXPECT_EQ(twoStepText(true, "https://console.example"),
              "On: signing in asks for a code from your authenticator app after the emailed code. " + how);
    EXPECT_EQ(twoStepText(false, "https://console.example"),
              "Off: signing in needs only the emailed code. " + how);
    EXPECT_EQ(twoStepText(std::nullopt, "https://console.example"), how);
}
