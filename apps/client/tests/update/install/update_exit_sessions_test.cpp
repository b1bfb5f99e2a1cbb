// Leaving for an update with real desks through the local service: the hub and two tabs in live
// sessions all end theirs with "app_closed" before the process would end with 0; while leaving, the
// desk's own requests are refused and a request that arrives is declined.
#include <gtest/gtest.h>

#include "session/capabilities.h"
#include "support/desk_fixture.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class UpdateExitSessionsTest : public corvane::testing::DeskFixture {
protected:
    std::unique_ptr<DeskClient> host(const char* name) {
        storages_.push_back(std::make_unique<DeskStorage>());
        auto desk = onlineDesk(*storages_.back(), QString::fromLatin1(name));
        withoutMedia(*desk);
        return desk;
    }

    // client asks target, which accepts.
    void connect(DeskClient& client, DeskClient& target) {
        runTask(client.request(target.publicId()));
        ASSERT_TRUE(waitUntil([&] { return target.pending(); }));
        runTask(target.consent(true, std::nullopt, ConsentChoice()));
        ASSERT_TRUE(waitUntil([&] { return target.active() && client.active(); }));
    }

    std::vector<std::unique_ptr<DeskStorage>> storages_;
};

TEST_F(UpdateExitSessionsTest, EverySessionOfTheHubAndItsTabsEndsBeforeTheProcessEnds) {
    auto laptop = host("Laptop");
    auto office = host("Office PC");
    auto lab = host("Lab PC");
    auto kiosk = host("Kiosk");
    DeskClient* second = laptop->openSession();
    DeskClient* third = laptop->openSession();
    ASSERT_TRUE(second && third);
    withoutMedia(*second);
    withoutMedia(*third);
    connect(*laptop, *office);
    connect(*second, *lab);
    connect(*third, *kiosk);

    std::optional<int> exitCode;
    bool sessionsAtExit = true;
    laptop->exitProcess = [&](int code) {
        exitCode = code;
        sessionsAtExit = laptop->session() || second->session() || third->session();
    };
    runTask(laptop->exitForUpdate());
    ASSERT_EQ(exitCode, 0);
    EXPECT_FALSE(sessionsAtExit);
    EXPECT_TRUE(laptop->exitingForUpdate());
    EXPECT_TRUE(second->exitingForUpdate());
    for (DeskClient* desk : {office.get(), lab.get(), kiosk.get()}) {
        ASSERT_TRUE(waitUntil([desk] { return !desk->session(); })) << desk->publicId().toStdString();
        EXPECT_EQ(desk->endReason(), QStringLiteral("app_closed")) << desk->publicId().toStdString();
    }
}

TEST_F(UpdateExitSessionsTest, WhileLeavingRequestsAreRefusedAndDeclined) {
    auto laptop = host("Laptop");
    auto office = host("Office PC");
    laptop->updateQuitting(true);
    try {
        runTask(laptop->request(office->publicId()));
        ADD_FAILURE() << "requested while leaving";
    } catch (const StateError& error) {
        EXPECT_STREQ(error.what(), "Corvane is restarting to finish its update.");
    }
    runTask(office->request(laptop->publicId()));
    ASSERT_TRUE(waitUntil([&] {
        return office->display() == QStringLiteral("Corvane was closed on the other device");
    })) << office->display().toStdString();
    EXPECT_FALSE(office->session());
    EXPECT_FALSE(laptop->session());

    // An abandoned quit takes requests again.
    laptop->updateQuitting(false);
    EXPECT_FALSE(laptop->exitingForUpdate());
    connect(*laptop, *office);
}

}  // namespace
