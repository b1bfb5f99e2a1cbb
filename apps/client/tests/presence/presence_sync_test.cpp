// Online visibility against a scripted service flag: when the synchroniser reads and writes, what
// the privacy panel is told, and how failures are retried or shown.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QCoroTimer>

#include "core/errors.h"
#include "corvane/testing/qt_application.h"
#include "corvane/testing/wait_until.h"
#include "presence/presence_sync.h"

using namespace corvane;
using corvane::testing::waitUntil;
using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;
using Calls = QList<std::optional<bool>>;

namespace {

// A service's visibility flag of one device. Every call is recorded: none for a read, the value
// for a write. Failures are scripted per call, in order.
class FakeLink final : public PresenceLink {
public:
    QString deviceId() const override { return device; }
    bool online() const override { return isOnline; }
    QCoro::Task<Json> presence(std::optional<bool> visible) override {
        calls.append(visible);
        co_await QCoro::sleepFor(1ms);  // answers arrive later, as over a network
        if (!failures.isEmpty()) {
            std::rethrow_exception(failures.takeFirst());
        }
        if (visible) {
            flag = *visible;
        }
        co_return Json{{"visible", flag}};
    }

    QString device = QStringLiteral("dev-1");
    bool isOnline = true;
    bool flag = true;
    Calls calls;
    QList<std::exception_ptr> failures;
};

std::exception_ptr status(int code) {
    return std::make_exception_ptr(ApiError(code, std::nullopt, QStringLiteral("Request failed")));
}

std::exception_ptr networkDown() {
    return std::make_exception_ptr(NetworkError(NetworkError::Kind::Unreachable, QStringLiteral("refused")));
}

// A synchroniser with the user's setting and the service it talks to.
struct Desk {
    Desk() { sync.setRetryDelays({20ms, 40ms}); }

    // Checks, then waits until no request is on its way any more.
    void settle() {
        sync.check(&link);
        EXPECT_TRUE(waitUntil([&] { return !sync.busy(); }));
    }

    bool want = true;
    FakeLink link;
    PresenceSync sync{[this] { return want; }};
};

class PresenceSyncTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (QCoreApplication::instance() == nullptr) {
            corvane::testing::makeApplication<QCoreApplication>("presence_sync_test");
        }
    }
};

}  // namespace

TEST_F(PresenceSyncTest, AnOfflineChangeIsPendingUntilTheDeskIsOnline) {
    Desk desk;
    desk.link.isOnline = false;
    desk.want = false;
    desk.settle();
    EXPECT_EQ(desk.sync.state(), PresenceState::Pending);
    EXPECT_EQ(presenceStateText(desk.sync.state()),
              "Saved here; the service is told when this desk is online.");
    EXPECT_TRUE(desk.link.calls.isEmpty());

    desk.link.isOnline = true;
    desk.settle();
    EXPECT_EQ(desk.link.calls, (Calls{std::nullopt, false}));  // read, then write
    EXPECT_FALSE(desk.link.flag);
    EXPECT_EQ(desk.sync.state(), PresenceState::Synced);
    EXPECT_EQ(presenceStateText(desk.sync.state()), "");
}

TEST_F(PresenceSyncTest, ReadsAgainAfterEveryReconnection) {
    Desk desk;
    desk.settle();
    desk.settle();  // nothing new while online
    EXPECT_EQ(desk.link.calls, (Calls{std::nullopt}));
    desk.link.isOnline = false;
    desk.settle();
    desk.link.flag = false;  // changed elsewhere meanwhile
    desk.link.isOnline = true;
    desk.settle();
    EXPECT_EQ(desk.link.calls, (Calls{std::nullopt, std::nullopt, true}));
    EXPECT_TRUE(desk.link.flag);
}

TEST_F(PresenceSyncTest, AServiceWithoutTheFeatureShowsTheDesk) {
    for (int code : {404, 405}) {
        for (bool want : {false, true}) {
            Desk desk;
            desk.want = want;
            desk.link.failures = {status(code)};
            desk.settle();
            EXPECT_EQ(desk.sync.supported(), false);
            EXPECT_EQ(desk.link.calls, (Calls{std::nullopt})) << "no write to a service that cannot hide";
            const PresenceState expected = want ? PresenceState::Synced : PresenceState::Unsupported;
            EXPECT_EQ(desk.sync.state(), expected) << code;
            desk.link.isOnline = false;
            desk.settle();
            EXPECT_EQ(desk.sync.state(), expected);
        }
    }
    EXPECT_EQ(presenceStateText(PresenceState::Unsupported),
              "This service cannot hide a desk's status yet; others who know this desk still see it.");
}

TEST_F(PresenceSyncTest, AFailureWhileHiddenIsShownUntilTheSettingOrTheLinkChanges) {
    for (const auto& failure : {status(500), status(403), networkDown()}) {
        Desk desk;
        desk.want = false;
        desk.link.failures = {failure};
        desk.settle();
        EXPECT_EQ(desk.sync.state(), PresenceState::Failed);
        EXPECT_EQ(presenceStateText(desk.sync.state()),
                  "The service did not take the change; it is tried again when this desk reconnects.");
        desk.settle();
        EXPECT_EQ(desk.link.calls.size(), 1) << "the failure stands while the setting is the same";
        EXPECT_FALSE(desk.sync.retryPending());

        desk.link.isOnline = false;  // a reconnection tries again
        desk.settle();
        desk.link.isOnline = true;
        desk.settle();
        EXPECT_EQ(desk.link.calls, (Calls{std::nullopt, std::nullopt, false}));
        EXPECT_EQ(desk.sync.state(), PresenceState::Synced);
    }
}

TEST_F(PresenceSyncTest, AFailedWriteIsTriedAgainWhenTheSettingChanges) {
    Desk desk;
    desk.settle();
    desk.want = false;
    desk.link.failures = {status(500)};
    desk.settle();
    EXPECT_EQ(desk.sync.state(), PresenceState::Failed);
    EXPECT_EQ(desk.sync.serviceVisible(), true);  // the service said no: the flag is still known
    desk.want = true;
    desk.settle();
    EXPECT_EQ(desk.sync.state(), PresenceState::Synced);
    EXPECT_EQ(desk.link.calls, (Calls{std::nullopt, false}));
}

TEST_F(PresenceSyncTest, AGatewayFailureLeavesTheFlagUnknown) {
    for (int code : {502, 504}) {
        Desk desk;
        desk.settle();
        desk.want = false;
        desk.link.failures = {status(code)};
        desk.settle();
        EXPECT_EQ(desk.sync.state(), PresenceState::Failed);
        EXPECT_EQ(desk.sync.serviceVisible(), std::nullopt) << code;
        desk.link.isOnline = false;
        desk.settle();
        EXPECT_EQ(desk.sync.state(), PresenceState::Pending);
    }
}

TEST_F(PresenceSyncTest, FailuresWhileVisibleAreRetriedQuietly) {
    Desk desk;
    desk.link.failures = {status(500), networkDown(), status(503)};
    desk.sync.check(&desk.link);
    ASSERT_TRUE(waitUntil([&] { return desk.sync.retryPending(); }));
    desk.sync.check(&desk.link);  // a check while the retry waits changes nothing
    EXPECT_EQ(desk.link.calls.size(), 1);
    ASSERT_TRUE(waitUntil([&] { return desk.link.calls.size() == 4 && !desk.sync.busy(); }));
    EXPECT_EQ(desk.sync.state(), PresenceState::Synced);  // never shown
    EXPECT_EQ(desk.sync.serviceVisible(), true);
    EXPECT_FALSE(desk.sync.retryPending());
}

TEST_F(PresenceSyncTest, ASettingChangedDuringARequestIsPublishedRightAfter) {
    Desk desk;
    desk.sync.check(&desk.link);
    ASSERT_TRUE(desk.sync.busy());
    desk.want = false;
    desk.sync.check(&desk.link);
    EXPECT_EQ(desk.link.calls.size(), 1);  // one request at a time
    ASSERT_TRUE(waitUntil([&] { return desk.link.calls.size() == 2 && !desk.sync.busy(); }));
    EXPECT_EQ(desk.link.calls.last(), false);
    EXPECT_FALSE(desk.link.flag);
}

TEST_F(PresenceSyncTest, ANewDeviceStartsFromNothing) {
    Desk desk;
    desk.want = false;
    desk.link.failures = {status(404)};
    desk.settle();
    EXPECT_EQ(desk.sync.state(), PresenceState::Unsupported);
    desk.link.device = QStringLiteral("dev-2");
    desk.settle();
    EXPECT_EQ(desk.sync.supported(), true);
    EXPECT_EQ(desk.link.calls, (Calls{std::nullopt, std::nullopt, false}));
    EXPECT_EQ(desk.sync.state(), PresenceState::Synced);

    // An answer that arrives after the device changed is not applied to the new one.
    Desk other;
    other.link.failures = {status(404)};
    other.sync.check(&other.link);
    other.link.device = QStringLiteral("dev-2");
    other.sync.check(&other.link);  // busy: it only forgets the old device
    ASSERT_TRUE(waitUntil([&] { return other.link.calls.size() == 2 && !other.sync.busy(); }));
    EXPECT_EQ(other.sync.supported(), true);
}

TEST_F(PresenceSyncTest, NothingHappensOnceDisposed) {
    Desk desk;
    desk.want = false;
    int changes = 0;
    QObject::connect(&desk.sync, &PresenceSync::changed, [&] { ++changes; });
    desk.sync.check(&desk.link);
    desk.sync.dispose();
    EXPECT_FALSE(waitUntil([&] { return desk.link.calls.size() > 1; }, 200));
    desk.link.isOnline = false;
    desk.sync.check(&desk.link);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(desk.sync.state(), PresenceState::Synced);
}
