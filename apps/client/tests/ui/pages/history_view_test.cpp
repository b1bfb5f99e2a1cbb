// The History page's rows: durations, the partner's desk ID, the end text and "Connect again".
#include "ui/pages/history_view.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "locale/time_zone.h"

using namespace corvane;
using namespace corvane::ui;
using Json = nlohmann::ordered_json;

TEST(HistoryDuration, FromConnectionOrAcceptanceToTheEnd) {
    const struct {
        const char* name;
        Json entry;
        QString lasted;
    } cases[] = {
        {"accepted, never connected, 75 s",
         {{"acceptedAt", "2024-03-05T10:00:00Z"}, {"endedAt", "2024-03-05T10:01:15Z"}},
         "1 min 15 s"},
        {"connected wins over accepted",
         {{"acceptedAt", "2024-03-05T09:00:00Z"},
          {"connectedAt", "2024-03-05T10:00:00Z"},
          {"endedAt", "2024-03-05T11:02:05Z"}},
         "1 h 2 min"},
        {"whole minutes drop the seconds part",
         {{"connectedAt", "2024-03-05T10:00:00Z"}, {"endedAt", "2024-03-05T10:05:00Z"}},
         "5 min"},
        {"under a minute, milliseconds cut",
         {{"connectedAt", "2024-03-05T10:00:00.900Z"}, {"endedAt", "2024-03-05T10:00:42.100Z"}},
         "41 s"},
        {"other zone offsets are the same moment",
         {{"connectedAt", "2024-03-05T11:00:00+01:00"}, {"endedAt", "2024-03-05T10:00:30Z"}},
         "30 s"},
        {"still running", {{"connectedAt", "2024-03-05T10:00:00Z"}}, ""},
        {"no start", {{"endedAt", "2024-03-05T10:00:00Z"}}, ""},
        {"end before start",
         {{"connectedAt", "2024-03-05T10:00:10Z"}, {"endedAt", "2024-03-05T10:00:00Z"}},
         ""},
        {"unreadable end", {{"connectedAt", "2024-03-05T10:00:00Z"}, {"endedAt", "yesterday"}}, ""},
        {"a number is no moment", {{"connectedAt", 1709632800}, {"endedAt", "2024-03-05T10:00:00Z"}}, ""},
        {"failed sign-in",
         {{"reason", "authentication_failed"},
          {"acceptedAt", "2024-03-05T10:00:00Z"},
          {"endedAt", "2024-03-05T10:01:00Z"}},
         ""},
        {"cancelled sign-in",
         {{"reason", "authentication_cancelled"},
          {"connectedAt", "2024-03-05T10:00:00Z"},
          {"endedAt", "2024-03-05T10:01:00Z"}},
         ""},
        {"not a map", Json::array(), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(historyDuration(c.entry), c.lasted) << c.name;
    }
}

namespace {

Json session(Json extra) {
    Json entry{{"hostDeviceId", "dev-host"},
               {"controllerDeviceId", "dev-ctl"},
               {"hostName", "Studio"},
               {"controllerName", "Laptop"},
               {"hostPublicId", "123456789"},
               {"controllerPublicId", "987654321"},
               {"mode", "attended"},
               {"state", "ended"},
               {"createdAt", "2024-03-05T10:00:00Z"},
               {"acceptedAt", "2024-03-05T10:00:05Z"},
               {"endedAt", "2024-03-05T10:01:20Z"}};
    if (extra.is_object()) {
        entry.update(extra);
    }
    return entry;
}

}  // namespace

TEST(HistoryRow, ReadsTheEntryForThisDesksRole) {
    setTimeZone(QStringLiteral("UTC"));
    const struct {
        const char* name;
        Json entry;
        QString deviceId;
        bool canConnect;
        QString title, state, when, peer;
        std::optional<QString> again;
        bool againUnattended;
    } cases[] = {
        {"controller: host's ID and Connect again", session({}), "dev-ctl", true, "Laptop → Studio", "Ended",
         "3/5/2024, 10:00 AM · lasted 1 min 15 s · Attended", "Host desk ID 123 456 789", "123456789", false},
        {"host: controller's ID, never Connect again", session({}), "dev-host", true, "Laptop → Studio",
         "Ended", "3/5/2024, 10:00 AM · lasted 1 min 15 s · Attended", "Controller desk ID 987 654 321",
         std::nullopt, false},
        {"unattended asks unattended again", session({{"mode", "unattended"}}), "dev-ctl", true,
         "Laptop → Studio", "Ended", "3/5/2024, 10:00 AM · lasted 1 min 15 s · Unattended",
         "Host desk ID 123 456 789", "123456789", true},
        {"not possible now", session({}), "dev-ctl", false, "Laptop → Studio", "Ended",
         "3/5/2024, 10:00 AM · lasted 1 min 15 s · Attended", "Host desk ID 123 456 789", std::nullopt,
         false},
        {"host ID not nine digits", session({{"hostPublicId", "12345678"}}), "dev-ctl", true,
         "Laptop → Studio", "Ended", "3/5/2024, 10:00 AM · lasted 1 min 15 s · Attended",
         "Host desk ID 12345678", std::nullopt, false},
        {"host ID missing", session({{"hostPublicId", nullptr}}), "dev-ctl", true, "Laptop → Studio", "Ended",
         "3/5/2024, 10:00 AM · lasted 1 min 15 s · Attended", "", std::nullopt, false},
        {"neither side: no partner line", session({{"state", "rejected"}}), "dev-other", true,
         "Laptop → Studio", "Declined", "3/5/2024, 10:00 AM · lasted 1 min 15 s · Attended", "", std::nullopt,
         false},
        {"names and time missing",
         session(
             {{"hostName", nullptr}, {"controllerName", ""}, {"createdAt", nullptr}, {"endedAt", nullptr}}),
         "dev-ctl", true, "Controller → Host", "Ended", "— · Attended", "Host desk ID 123 456 789",
         "123456789", false},
        {"unknown state reads as words", session({{"state", "timed_out"}}), "dev-ctl", true,
         "Laptop → Studio", "Timed out", "3/5/2024, 10:00 AM · lasted 1 min 15 s · Attended",
         "Host desk ID 123 456 789", "123456789", false},
    };
    for (const auto& c : cases) {
        const HistoryRow row = historyRow(c.entry, c.deviceId, c.canConnect);
        EXPECT_EQ(row.title, c.title) << c.name;
        EXPECT_EQ(row.state, c.state) << c.name;
        EXPECT_EQ(row.when, c.when) << c.name;
        EXPECT_EQ(row.peerDeskId, c.peer) << c.name;
        EXPECT_EQ(row.connectAgainId, c.again) << c.name;
        EXPECT_EQ(row.connectAgainUnattended, c.againUnattended) << c.name;
    }
}

TEST(HistoryRow, EndTextFollowsTheRoleAndQuotesFreeText) {
    const Json declined = session({{"state", "rejected"}, {"reason", "host_rejected"}, {"endedBy", "host"}});
    EXPECT_FALSE(historyRow(declined, "dev-ctl", true).endText.isEmpty());
    EXPECT_NE(historyRow(declined, "dev-ctl", true).endText, historyRow(declined, "dev-host", true).endText);
    const Json free = session({{"reason", "Lunch break"}, {"endedBy", "host"}});
    EXPECT_TRUE(historyRow(free, "dev-ctl", true).endText.contains(QStringLiteral("“Lunch break”")));
    EXPECT_EQ(historyRow(session({}), "dev-ctl", true).endText, QString());
}
