// The pure rules of the service's lists: announcements and which one shows, missed requests and
// their banner, finding a desk's name, and the paths of saved desks.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "lists/announcement.h"
#include "lists/desk_lists.h"
#include "lists/missed_requests.h"
#include "locale/time_zone.h"

using namespace corvane;
using Json = nlohmann::ordered_json;

namespace {

const QString kOrigin = QStringLiteral("https://app.corvane.example");
const QString kEndpoint = QStringLiteral("https://api.corvane.example");

Announcement note(const QString& id) {
    return *Announcement::fromJson({{"id", id.toStdString()}, {"text", "Maintenance tonight"}}, kOrigin);
}

QDateTime now() {
    return QDateTime::currentDateTimeUtc();
}

}  // namespace

TEST(Announcement, TextIsOneLineAndCut) {
    std::string text = "Line one\n\n  line\ttwo ";
    text += std::string(300, 'x');
    const auto announcement = Announcement::fromJson({{"id", "a1"}, {"text", text}}, kOrigin);
    ASSERT_TRUE(announcement);
    EXPECT_EQ(announcement->text.size(), 280);
    EXPECT_TRUE(announcement->text.startsWith("Line one line two xxx"));
    EXPECT_EQ(announcement->level, AnnouncementLevel::Info);

    // Code points, not UTF-16 units: a surrogate pair is one.
    QString pairs;
    for (int i = 0; i < 290; ++i) {
        pairs += QString::fromUtf8("\xF0\x9F\x98\x80");
    }
    const auto wide = Announcement::fromJson({{"id", "a3"}, {"text", pairs.toStdString()}}, kOrigin);
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->text.size(), 560);
}

TEST(Announcement, UnusableIdOrTextGivesNone) {
    const Json unusable[] = {
        {{"id", std::string(129, 'i')}, {"text", "Hello"}},
        {{"id", ""}, {"text", "Hello"}},
        {{"id", 7}, {"text", "Hello"}},
        {{"id", "a"}, {"text", " \n\t "}},
        {{"id", "a"}},
        Json::array({"a", "Hello"}),
    };
    for (const Json& value : unusable) {
        EXPECT_FALSE(Announcement::fromJson(value, kOrigin)) << value.dump();
    }
    EXPECT_TRUE(Announcement::fromJson({{"id", std::string(128, 'i')}, {"text", "Hello"}}, kOrigin));
}

TEST(Announcement, LevelLinkAndEnd) {
    struct Case {
        const char* link;
        std::optional<QString> kept;
    };
    const Case cases[] = {
        {"https://corvane.example/status", "https://corvane.example/status"},
        {"https://status.corvane.example/x", "https://status.corvane.example/x"},
        {"https://app.corvane.example/news", "https://app.corvane.example/news"},
        {"http://corvane.example/status", std::nullopt},       // not https
        {"https://corvane.example.evil.test/", std::nullopt},  // only a look-alike
        {"https://evilcorvane.example/", std::nullopt},
        {"https://user@corvane.example/", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"https://other.example/", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto announcement = Announcement::fromJson(
            {{"id", "a"}, {"text", "Hi"}, {"linkUrl", c.link}, {"level", "warning"}}, kOrigin);
        ASSERT_TRUE(announcement) << c.link;  // an unsafe link is dropped, the announcement stays
        EXPECT_EQ(announcement->level, AnnouncementLevel::Warning);
        EXPECT_EQ(announcement->link ? std::optional<QString>(announcement->link->toString()) : std::nullopt,
                  c.kept)
            << c.link;
    }
    // The web console on loopback, with its port.
    const auto local = Announcement::fromJson(
        {{"id", "a"}, {"text", "Hi"}, {"linkUrl", "http://127.0.0.1:3187/news"}}, "http://127.0.0.1:3187");
    EXPECT_TRUE(local && local->link);
    const auto otherPort = Announcement::fromJson(
        {{"id", "a"}, {"text", "Hi"}, {"linkUrl", "http://127.0.0.1:9999/news"}}, "http://127.0.0.1:3187");
    EXPECT_TRUE(otherPort && !otherPort->link);

    const auto ended = Announcement::fromJson(
        {{"id", "a"}, {"text", "Hi"}, {"level", "maintenance"}, {"endsAt", "2020-01-01T00:00:00Z"}}, kOrigin);
    ASSERT_TRUE(ended && ended->endsAt);
    EXPECT_EQ(ended->level, AnnouncementLevel::Maintenance);
    EXPECT_FALSE(ended->liveAt(now()));
    EXPECT_TRUE(ended->liveAt(QDateTime(QDate(2019, 12, 31), QTime(23, 0), Qt::UTC)));
    const auto unreadableEnd =
        Announcement::fromJson({{"id", "a"}, {"text", "Hi"}, {"endsAt", "soon"}, {"level", "LOUD"}}, kOrigin);
    ASSERT_TRUE(unreadableEnd);
    EXPECT_FALSE(unreadableEnd->endsAt);
    EXPECT_EQ(unreadableEnd->level, AnnouncementLevel::Info);
}

TEST(AnnouncementBoard, SignedInTheSocketReplacesTheConfiguration) {
    AnnouncementBoard board;
    board.fromConfig(kEndpoint, note("cfg"));
    EXPECT_EQ(board.shown(kEndpoint, now())->id, "cfg");

    board.fromSocket(kEndpoint, std::nullopt, true);
    EXPECT_FALSE(board.shown(kEndpoint, now()));
    board.fromConfig(kEndpoint, note("cfg"));  // a later poll does not bring it back
    EXPECT_FALSE(board.shown(kEndpoint, now()));

    board.fromSocket(kEndpoint, note("cfg"), true);
    EXPECT_EQ(board.shown(kEndpoint, now())->id, "cfg");
    board.fromConfig(kEndpoint, std::nullopt);  // a configuration without one removes it
    EXPECT_FALSE(board.shown(kEndpoint, now()));
}

TEST(AnnouncementBoard, NotSignedInAnEmptySocketKeepsWhatShows) {
    AnnouncementBoard board;
    board.fromConfig(kEndpoint, note("cfg"));
    board.fromSocket(kEndpoint, std::nullopt, false);
    EXPECT_EQ(board.shown(kEndpoint, now())->id, "cfg");
    board.fromConfig(kEndpoint, note("cfg"));
    EXPECT_EQ(board.shown(kEndpoint, now())->id, "cfg");
    board.fromSocket(kEndpoint, note("sock"), false);
    EXPECT_EQ(board.shown(kEndpoint, now())->id, "sock");
}

TEST(AnnouncementBoard, BelongsToOneEndpoint) {
    AnnouncementBoard board;
    board.fromConfig(kEndpoint, note("cfg"));
    EXPECT_FALSE(board.shown("https://other.example", now()));
    board.fromSocket("https://other.example", std::nullopt, true);
    EXPECT_FALSE(board.shown(kEndpoint, now()));
}

TEST(AnnouncementBoard, DismissalsKeepTheNewestTwenty) {
    AnnouncementBoard board;
    board.fromConfig(kEndpoint, note("n0"));
    board.dismiss("n0");
    EXPECT_FALSE(board.shown(kEndpoint, now()));
    for (int i = 1; i <= 20; ++i) {
        board.dismiss(QStringLiteral("n%1").arg(i));
    }
    EXPECT_EQ(board.dismissed().size(), 20);
    EXPECT_EQ(board.dismissed().first(), "n1");
    EXPECT_EQ(board.shown(kEndpoint, now())->id, "n0");  // forgotten, so it shows again
    board.dismiss("n5");                                 // dismissing again moves it to the end
    EXPECT_EQ(board.dismissed().last(), "n5");
    EXPECT_EQ(board.dismissed().size(), 20);
}

TEST(MissedRequests, KeepsTheLastTwentyReadableEntries) {
    Json list = Json::array();
    for (int i = 0; i < 25; ++i) {
        list.push_back(
            {{"at", QStringLiteral("2024-03-05T10:%1:00Z").arg(i, 2, 10, QLatin1Char('0')).toStdString()},
             {"controllerName", QStringLiteral("Desk %1").arg(i).toStdString()}});
    }
    list[22] = {{"at", "yesterday"}};
    list[23] = "not an object";
    const QList<MissedRequest> missed = parseMissed(list);
    ASSERT_EQ(missed.size(), 18);
    EXPECT_EQ(missed.first().controllerName, "Desk 5");
    EXPECT_EQ(missed.last().controllerName, "Desk 24");
    EXPECT_TRUE(parseMissed(Json::object()).isEmpty());
}

TEST(MissedRequests, LinesAndHeading) {
    setTimeZone("UTC");
    const Json list = Json::array({
        {{"at", "2024-03-05T13:07:00Z"}, {"controllerName", "Ana"}, {"controllerPublicId", "123456789"}},
        {{"at", "2024-03-05T13:07:00Z"}, {"controllerPublicId", "12345678"}, {"mode", "unattended"}},
        {{"at", "2024-03-05T13:07:00Z"},
         {"controllerName", std::string(100, 'n')},
         {"controllerPublicId", 123456789}},
        {{"at", "2024-03-05T13:07:00Z"}, {"controllerName", "Ev\u202Eil\nName"}},
    });
    const QList<MissedRequest> missed = parseMissed(list);
    ASSERT_EQ(missed.size(), 4);
    EXPECT_EQ(missedLine(missed[0]), "Ana (123 456 789) asked to connect at 3/5/2024, 1:07 PM.");
    EXPECT_EQ(missedLine(missed[1]),
              "an unknown desk asked to connect without confirmation (unattended) at 3/5/2024, 1:07 PM.");
    EXPECT_EQ(missed[2].controllerName, QString(80, QLatin1Char('n')));
    EXPECT_EQ(missed[2].controllerPublicId, "");
    // Direction overrides and line breaks from a stranger's name never reach the banner.
    EXPECT_EQ(missedLine(missed[3]), "EvilName (an unknown desk) asked to connect at 3/5/2024, 1:07 PM.");

    EXPECT_EQ(missedHeading(1), "Someone tried to reach this desk while it was offline.");
    EXPECT_EQ(missedHeading(3), "3 requests reached this desk while it was offline.");
    setTimeZone("auto");
}

TEST(DeskLists, ListsComeBareOrInAMember) {
    const Json entries = Json::array({{{"id", "1"}}});
    EXPECT_EQ(listOf(entries, {"entries"}), entries);
    EXPECT_EQ(listOf({{"entries", entries}}, {"entries", "devices"}), entries);
    EXPECT_EQ(listOf({{"entries", "x"}, {"devices", entries}}, {"entries", "devices"}), entries);
    EXPECT_EQ(listOf({{"sessions", 3}}, {"sessions"}), Json::array());
}

TEST(DeskLists, DeskNameFromTheAddressBookThenTheHistory) {
    const Json book = Json::array({
        {{"id", "e1"}, {"publicId", "123456789"}, {"name", "  "}},
        {{"id", "e2"}, {"publicId", 222333444}, {"name", "Numbers"}},
        "junk",
        {{"id", "e3"}, {"publicId", "555 666 777"}, {"name", "Lab\u202E"}},
    });
    const Json history = Json::array({
        {{"hostPublicId", "123456789"}, {"hostName", "From history"}},
        {{"hostPublicId", "999999999"}, {"hostName", 5}},
    });
    EXPECT_EQ(deskName(book, history, "123 456 789"), QStringLiteral("From history"));
    EXPECT_EQ(deskName(book, history, "222333444"), QStringLiteral("Numbers"));
    EXPECT_EQ(deskName(book, history, "555666777"), QStringLiteral("Lab"));
    EXPECT_EQ(deskName(book, history, "999999999"), std::nullopt);
    EXPECT_EQ(deskName(book, history, "  "), std::nullopt);
}

TEST(DeskLists, OtherDevicesLeaveThisOneOut) {
    const QList<AccountDevice> devices = {
        {"d1", "111111111", "One", "linux", "online", std::nullopt, false},
        {"d2", "222222222", "Two", "linux", "offline", std::nullopt, false},
    };
    EXPECT_EQ(otherDevices(devices, "d1", "222222222").size(), 1);
    EXPECT_EQ(otherDevices(devices, "d1", "222222222").first().deviceId, "d2");
    EXPECT_EQ(otherDevices(devices, "", "222222222").first().deviceId, "d1");
    EXPECT_EQ(otherDevices(devices, "", "").size(), 2);
}

TEST(DeskLists, EntryIdsStayOnePathSegment) {
    const std::pair<QString, QString> cases[] = {
        {"3f2a-11", "/v1/address-book/3f2a-11"},
        {"../devices/me/wol", "/v1/address-book/..%2Fdevices%2Fme%2Fwol"},
        {"a?b#c d", "/v1/address-book/a%3Fb%23c%20d"},
        {"%2F", "/v1/address-book/%252F"},
    };
    for (const auto& [id, path] : cases) {
        EXPECT_EQ(addressBookEntryPath(id), path);
    }
    EXPECT_EQ(addressBookBody(" 123 456 789 ", "  Lab  "),
              (Json{{"publicId", "123456789"}, {"name", "Lab"}}));
}
