// The service's lists and the announcement banner on their own, through their ports: when the
// lists are fetched again, how old the address book may be, and whose banner a tab shows.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/qt_application.h"
#include "corvane/testing/run_task.h"
#include "lists/announcements.h"
#include "lists/service_lists.h"
#include "platform/preferences.h"

using namespace corvane;
using corvane::testing::runTask;
using Json = nlohmann::ordered_json;
using std::chrono::milliseconds;

namespace {

class ListsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            corvane::testing::makeApplication<QCoreApplication>("service_lists_component_test");
        }
    }

    QCoro::Task<Json> api(QByteArray method, QString path) {
        asked << QString::fromLatin1(method) + QLatin1Char(' ') + path;
        co_return answer(path);
    }

    ServiceListsPort port() {
        return ServiceListsPort{
            .online = [this] { return online; },
            .api = [this](QByteArray method, QString path,
                          std::optional<Json>) { return api(std::move(method), std::move(path)); },
            .now = [this] { return clock; },
            .historyArrived = [] {},
            .confirmForwardedEnds = [this](Json, int) -> QCoro::Task<bool> { co_return endsReported-- > 0; },
            .refreshHub = [] {},
            .accountDevices = [] { return QList<AccountDevice>(); },
            .deviceId = [] { return QString(); },
            .publicId = [] { return QString(); },
            .changed = [] {},
        };
    }

    bool online = true;
    milliseconds clock{500'000};
    int endsReported = 0;
    QStringList asked;
    std::function<Json(const QString&)> answer = [](const QString&) { return Json::array(); };
};

AnnouncementsPort announcementsPort(Announcements*& hub, QVariantMap& stored) {
    return AnnouncementsPort{
        .endpoint = [] { return QStringLiteral("https://one.example"); },
        .webOrigin = [] { return QStringLiteral("https://one.example"); },
        .signedIn = [] { return false; },
        .api = [](QByteArray, QString) -> QCoro::Task<Json> { co_return Json::object(); },
        .shownBoard = [&hub]() -> AnnouncementBoard& { return hub->board(); },
        .preference = [&stored](const QString& key) -> std::optional<QVariant> {
            if (!stored.contains(key)) {
                throw platform::PreferencesError(QStringLiteral("unreadable"));
            }
            return stored.value(key);
        },
        .setPreference = [&stored](const QString& key, const QVariant& value) { stored.insert(key, value); },
        .openInBrowser = [](const QUrl&) { return false; },
        .changed = [] {},
    };
}

}  // namespace

TEST_F(ListsTest, ListsAreFetchedAgainWhileTheHistoryShowedReportedEndsAsLive) {
    struct Case {
        const char* what;
        bool online;
        int endsReported;
        bool againFails;
        int fetches;
    };
    const Case cases[] = {
        {"offline", false, 0, false, 0},
        {"nothing reported", true, 0, false, 1},
        {"ends reported once", true, 1, false, 2},
        {"the second fetch fails", true, 1, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        online = c.online;
        endsReported = c.endsReported;
        asked.clear();
        int books = 0;
        answer = [&](const QString& path) {
            if (path == QLatin1String("/v1/address-book") && ++books > 1 && c.againFails) {
                throw ApiError(503, QStringLiteral("UNAVAILABLE"), QStringLiteral("down"));
            }
            return path == QLatin1String("/v1/sessions") ? Json{{"sessions", Json::array({Json::object()})}}
                                                         : Json::array();
        };
        ServiceLists lists(port());
        EXPECT_NO_THROW(runTask(lists.refresh()));
        EXPECT_EQ(asked.count(QStringLiteral("GET /v1/address-book")), c.fetches);
        EXPECT_EQ(lists.history().size(), c.online ? 1u : 0u);
    }
}

TEST_F(ListsTest, TheRefreshIsCountedBeforeTheHistoryIsAskedFor) {
    ServiceLists* seen = nullptr;
    int countAtHistory = -1;
    answer = [&](const QString& path) {
        if (path == QLatin1String("/v1/sessions")) {
            countAtHistory = seen->refreshCount();
        }
        return Json::array();
    };
    ServiceLists lists(port());
    seen = &lists;
    runTask(lists.refresh());
    EXPECT_EQ(countAtHistory, 1);
}

TEST_F(ListsTest, TheAddressBookIsStaleAfter15Seconds) {
    ServiceLists lists(port());
    EXPECT_FALSE(lists.addressBookStale());
    runTask(lists.refresh());
    clock += milliseconds(15'000);
    EXPECT_FALSE(lists.addressBookStale());
    clock += milliseconds(1);
    EXPECT_TRUE(lists.addressBookStale());
}

TEST_F(ListsTest, MissedRequestsGoHereEvenWhenTheServiceRefuses) {
    answer = [](const QString&) -> Json {
        throw ApiError(500, QStringLiteral("INTERNAL"), QStringLiteral("x"));
    };
    ServiceLists lists(port());
    lists.setMissed(
        {MissedRequest{QDateTime::currentDateTimeUtc(), QStringLiteral("Ann"), QString(), false}});
    EXPECT_NO_THROW(runTask(lists.dismissMissed()));
    EXPECT_TRUE(lists.missed().isEmpty());
    EXPECT_EQ(asked, QStringList{QStringLiteral("DELETE /v1/devices/me/missed")});
}

TEST_F(ListsTest, ATabShowsAndDismissesTheHubsAnnouncementForTheNextRunsToo) {
    QVariantMap stored;
    Announcements* shown = nullptr;
    Announcements hub(announcementsPort(shown, stored));
    shown = &hub;
    Announcements tab(announcementsPort(shown, stored));
    hub.loadDismissals();  // unreadable: nothing dismissed
    const Json notice = {{"id", "n1"}, {"text", "Maintenance tonight"}};
    hub.fromConfig(&notice);

    ASSERT_TRUE(tab.shown().has_value());
    EXPECT_EQ(tab.shown()->id, "n1");
    tab.dismiss();
    EXPECT_FALSE(hub.shown().has_value());

    Announcements* nextShown = nullptr;
    Announcements nextRun(announcementsPort(nextShown, stored));
    nextShown = &nextRun;
    nextRun.loadDismissals();
    nextRun.fromConfig(&notice);
    EXPECT_FALSE(nextRun.shown().has_value());
}
