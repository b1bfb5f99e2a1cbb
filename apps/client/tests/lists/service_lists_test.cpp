// The service's lists against the real local service: the address book with its ids in paths, the
// session history, missed requests, announcements with their links, and online visibility.
#include <gtest/gtest.h>

#include "desk/desk_presence_link.h"
#include "lists/missed_requests.h"
#include "presence/presence_sync.h"
#include "support/desk_fixture.h"
#include "wire/desk_ids.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class ServiceListsTest : public corvane::testing::DeskFixture {};

QString entryId(const Json& entry) {
    return QString::fromStdString(entry.at("id").get<std::string>());
}

}  // namespace

TEST_F(ServiceListsTest, SavedDesksAreAddedEditedAndRemoved) {
    ManualClock clock;
    DeskStorage storage;
    storage.preferences.setValue("name", "Front desk");
    auto desk = startDesk(storage, nullptr, [&](DeskClientSetup& setup) { setup.clock = &clock; });
    bool authenticated = false;  // its handling ends with the first refresh
    QObject::connect(desk.get(), &DeskClient::eventHandled,
                     [&](const QString& type) { authenticated |= type == "authenticated"; });
    ASSERT_TRUE(waitUntil([&] { return authenticated; }));
    EXPECT_FALSE(desk->addressBookStale());
    clock.advance(std::chrono::seconds(16));
    EXPECT_TRUE(desk->addressBookStale());

    runTask(desk->saveDevice(" 123 456 789 ", "  Lab  "));
    ASSERT_EQ(desk->addressBook().size(), 1u);
    EXPECT_FALSE(desk->addressBookStale());
    const QString id = entryId(desk->addressBook()[0]);
    EXPECT_EQ(desk->addressBook()[0]["publicId"], "123456789");
    EXPECT_EQ(desk->deskName("123456789"), QStringLiteral("Lab"));

    runTask(desk->updateDevice(id, "987 654 321", "Lab 2"));
    EXPECT_EQ(desk->deskName("987654321"), QStringLiteral("Lab 2"));
    EXPECT_EQ(desk->deskName("123456789"), std::nullopt);

    // A service-made id stays one path segment: it can only ever name a saved desk.
    for (const char* hostile : {"../../devices/me/missed", "x?y", "#"}) {
        try {
            runTask(desk->removeDevice(hostile));
            ADD_FAILURE() << "removed " << hostile;
        } catch (const ApiError& error) {
            EXPECT_EQ(error.status, 404) << hostile;
            EXPECT_EQ(error.message, "No such saved desk") << hostile;
        }
    }
    EXPECT_EQ(desk->addressBook().size(), 1u);
    runTask(desk->removeDevice(id));
    EXPECT_TRUE(desk->addressBook().empty());
}

TEST_F(ServiceListsTest, MissedRequestsAreListedAndClearedAndHistoryNamesDesks) {
    DeskStorage hostStorage;
    auto host = onlineDesk(hostStorage, "Office PC");
    DeskStorage controllerStorage;
    auto controller = onlineDesk(controllerStorage, "Laptop");
    const QString hostId = host->publicId();
    runTask(host->goOffline());

    // The host is offline: the controller is told so, and the host hears of it once back.
    const QString offline =
        QStringLiteral("This desk is offline. Its owner will see that you tried when it is back online.");
    try {
        runTask(controller->request(hostId));
        ADD_FAILURE() << "an offline desk was asked";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.code, "TARGET_UNAVAILABLE");
        EXPECT_EQ(e.message, offline);
    }
    EXPECT_EQ(controller->display(), offline);
    runTask(host->connect());
    ASSERT_TRUE(waitUntil([&] { return host->online() && !host->missed().isEmpty(); }));
    ASSERT_EQ(host->missed().size(), 1);
    const MissedRequest& missed = host->missed().first();
    EXPECT_EQ(missed.controllerName, "Laptop");
    EXPECT_EQ(missed.controllerPublicId, controller->publicId());
    EXPECT_FALSE(missed.unattended);
    EXPECT_TRUE(missedLine(missed).startsWith("Laptop (" + formatDeskId(controller->publicId()) +
                                              ") asked to connect at "));

    runTask(host->dismissMissed());
    EXPECT_TRUE(host->missed().isEmpty());
    runTask(host->goOffline());
    runTask(host->connect());
    ASSERT_TRUE(waitUntil([&] { return host->online(); }));
    EXPECT_FALSE(waitUntil([&] { return !host->missed().isEmpty(); }, 500)) << "cleared at the service";

    // A refused session is in the controller's history, which names the host.
    runTask(controller->request(hostId));
    ASSERT_TRUE(waitUntil([&] { return host->pending(); }));
    runTask(host->consent(false));
    ASSERT_TRUE(waitUntil([&] { return !controller->session(); }));
    runTask(controller->refresh());
    EXPECT_FALSE(controller->history().empty());
    EXPECT_EQ(controller->deskName(hostId), QStringLiteral("Office PC"));
}

TEST_F(ServiceListsTest, AnEndThePeerToldIsConfirmedAndTheHistoryShowsIt) {
    DeskStorage hostStorage;
    auto host = onlineDesk(hostStorage, "Office PC");
    DeskStorage controllerStorage;
    auto controller = onlineDesk(controllerStorage, "Laptop");
    withoutMedia(*host);
    withoutMedia(*controller);
    runTask(controller->request(host->publicId()));
    ASSERT_TRUE(waitUntil([&] { return host->pending() && controller->pending(); }));
    runTask(host->consent(true, std::nullopt, ConsentChoice()));
    ASSERT_TRUE(waitUntil([&] { return host->active() && controller->active(); }));
    const std::string id = controller->session()->at("id").get<std::string>();
    const auto stateInHistory = [&] {
        for (const Json& entry : controller->history()) {
            if (entry.value("id", "") == id) {
                return entry.value("state", "");
            }
        }
        return std::string("(missing)");
    };

    // The peer names a reason only the service gives: the end is kept until a history fetched
    // after it shows the session still live, then reported, and the history fetched again.
    EndOptions fromPeer;
    fromPeer.fromPeer = true;
    runTask(controller->end("account_suspended", fromPeer));
    EXPECT_EQ(controller->display(), "Office PC ended the session");
    EXPECT_EQ(stateInHistory(), "ended");
}

TEST_F(ServiceListsTest, AnnouncementsFollowTheirLinkRulesAndStayDismissed) {
    service_->setAnnouncement({{"id", "maint-1"},
                               {"text", "Maintenance\ntonight"},
                               {"level", "maintenance"},
                               {"linkUrl", "https://status.corvane.example/today"}});
    QList<QUrl> opened;
    bool browserWorks = true;
    const auto withBrowser = [&](DeskClientSetup& setup) {
        setup.openInBrowser = [&](const QUrl& url) {
            opened << url;
            return browserWorks;
        };
    };
    DeskStorage storage;
    auto desk = startDesk(storage, nullptr, withBrowser);
    ASSERT_TRUE(waitUntil([&] { return !desk->initializing(); }));
    auto shown = desk->announcement();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, "Maintenance tonight");
    EXPECT_EQ(shown->level, AnnouncementLevel::Maintenance);
    desk->openAnnouncement();
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://status.corvane.example/today")});
    browserWorks = false;
    try {
        desk->openAnnouncement();
        ADD_FAILURE() << "no browser, no error";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "Could not open https://status.corvane.example/today in your browser.");
    }

    // A link to a foreign site is dropped; the announcement itself shows.
    service_->setAnnouncement(
        {{"id", "maint-2"}, {"text", "Read this"}, {"linkUrl", "https://elsewhere.example/x"}});
    runTask(desk->refreshAnnouncement());
    shown = desk->announcement();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, "maint-2");
    EXPECT_FALSE(shown->link);
    desk->openAnnouncement();
    EXPECT_EQ(opened.size(), 2);

    desk->dismissAnnouncement();
    EXPECT_FALSE(desk->announcement());
    EXPECT_EQ(storage.preferences.entries().value("dismissedAnnouncements").toStringList(),
              QStringList{"maint-2"});
    // The signalling service sends it too; it stays dismissed, also after a restart.
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }));
    desk.reset();
    auto again = startDesk(storage);
    ASSERT_TRUE(waitUntil([&] { return again->online(); }));
    EXPECT_FALSE(again->announcement());

    service_->clearAnnouncement();
    runTask(again->refreshAnnouncement());
    EXPECT_FALSE(again->announcement());
}

TEST_F(ServiceListsTest, OnlineVisibilityFollowsTheSetting) {
    DeskStorage storage;
    auto desk = onlineDesk(storage, "Front desk");
    bool showOnline = false;
    DeskPresenceLink link(*desk);
    PresenceSync sync([&] { return showOnline; });
    const auto serviceFlag = [&] {
        return runTask(desk->api("GET", QStringLiteral("/v1/devices/me/presence"))).at("visible").get<bool>();
    };

    sync.check(&link);
    ASSERT_TRUE(waitUntil([&] { return !sync.busy() && sync.serviceVisible() == false; }));
    EXPECT_EQ(sync.supported(), true);
    EXPECT_EQ(sync.state(), PresenceState::Synced);
    EXPECT_FALSE(serviceFlag());

    // Changed while offline: saved here, published once online.
    runTask(desk->goOffline());
    showOnline = true;
    sync.check(&link);
    EXPECT_EQ(sync.state(), PresenceState::Pending);
    runTask(desk->connect());
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }));
    sync.check(&link);
    ASSERT_TRUE(waitUntil([&] { return !sync.busy() && sync.serviceVisible() == true; }));
    EXPECT_EQ(sync.state(), PresenceState::Synced);
    EXPECT_TRUE(serviceFlag());
}

TEST_F(ServiceListsTest, OnlineVisibilityOnAServiceThatCannotHideADesk) {
    service::ServiceConfig config;
    config.presence = false;
    startService(config);
    DeskStorage storage;
    auto desk = onlineDesk(storage, "Front desk");
    bool showOnline = false;
    DeskPresenceLink link(*desk);
    PresenceSync sync([&] { return showOnline; });

    // Hiding is asked for, but the service has no visibility feature: the panel says so, and the
    // flag is only read, never written.
    sync.check(&link);
    ASSERT_TRUE(waitUntil([&] { return !sync.busy() && sync.supported() == false; }));
    EXPECT_EQ(sync.state(), PresenceState::Unsupported);
    EXPECT_EQ(presenceStateText(sync.state()),
              "This service cannot hide a desk's status yet; others who know this desk still see it.");
    EXPECT_EQ(sync.serviceVisible(), true);

    // Shown again: nothing to say and nothing to send.
    showOnline = true;
    sync.check(&link);
    EXPECT_FALSE(sync.busy());
    EXPECT_EQ(sync.state(), PresenceState::Synced);

    // Offline the service's answer is still known; hiding again stays unsupported.
    runTask(desk->goOffline());
    showOnline = false;
    sync.check(&link);
    EXPECT_EQ(sync.state(), PresenceState::Unsupported);
}

TEST_F(ServiceListsTest, OnlineVisibilityShowsAFailureToHide) {
    DeskStorage storage;
    auto desk = onlineDesk(storage, "Front desk");
    bool showOnline = true;
    DeskPresenceLink link(*desk);
    PresenceSync sync([&] { return showOnline; });
    sync.check(&link);
    ASSERT_TRUE(waitUntil([&] { return !sync.busy() && sync.serviceVisible(); }));

    // The service does not answer in time: hiding failed, and the panel says so.
    service_->setAnswerDelay(13'000);
    showOnline = false;
    sync.check(&link);
    ASSERT_TRUE(waitUntil([&] { return sync.state() == PresenceState::Failed; }, 20'000));
    EXPECT_EQ(sync.serviceVisible(), std::nullopt);
    service_->setAnswerDelay(0);
    sync.check(&link);
    EXPECT_FALSE(sync.busy()) << "the failure stands until the desk reconnects";

    runTask(desk->goOffline());
    sync.check(&link);
    runTask(desk->connect());
    ASSERT_TRUE(waitUntil([&] { return desk->online(); }));
    sync.check(&link);
    ASSERT_TRUE(waitUntil([&] { return !sync.busy() && sync.state() == PresenceState::Synced; }));
    EXPECT_EQ(sync.serviceVisible(), false);
}
