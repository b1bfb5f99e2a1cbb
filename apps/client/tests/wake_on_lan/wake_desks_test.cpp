// Wake-on-LAN in real desk clients against the local service: what the signalling link tells it,
// and a wake of a sleeping desk of the account, which the service hands to the online desk on the
// same network as a "wol.wake" message.
#include <gtest/gtest.h>

#include "account/account_fixture.h"
#include "wake_on_lan/wake_on_lan.h"
#include "wake_on_lan/wake_texts.h"

using namespace corvane;
using corvane::testing::DeskStorage;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class WakeDesksTest : public corvane::testing::AccountFixture {
protected:
    std::unique_ptr<DeskClient> signedInDesk(DeskStorage& storage, const QString& name) {
        auto desk = onlineDesk(storage, name);
        signIn(*desk, QStringLiteral("ana@example.org"));
        EXPECT_TRUE(waitUntil([&] { return desk->boundToAccount(); })) << desk->error().toStdString();
        return desk;
    }
};

}  // namespace

TEST_F(WakeDesksTest, TheLinkTellsWakeOnLanWhetherItIsOnlineAndOffered) {
    DeskStorage storage;
    storage.preferences.setValue(QStringLiteral("wolEnabled"), true);
    auto desk = onlineDesk(storage, QStringLiteral("Front desk"));
    const wol::WakeOnLan& wake = desk->wakeOnLan();
    ASSERT_TRUE(waitUntil([&] { return wake.online(); }));
    EXPECT_TRUE(wake.enabled());
    EXPECT_TRUE(wake.serviceOffers());
    EXPECT_FALSE(wake.accountBound());
    EXPECT_EQ(wake.status(), QStringLiteral("Sign in to an account to use Wake-on-LAN."));

    // Joining the account while online counts as a new authentication, bound to the account.
    signIn(*desk, QStringLiteral("ana@example.org"));
    EXPECT_TRUE(waitUntil([&] { return wake.accountBound(); }));
    EXPECT_NE(wake.status(), QStringLiteral("Sign in to an account to use Wake-on-LAN."));

    runTask(desk->goOffline(false));
    EXPECT_FALSE(wake.online());
    EXPECT_FALSE(wake.serviceOffers());
}

TEST_F(WakeDesksTest, AWakeReachesTheHelperOnTheSameNetworkAndTheWakerFollowsItsReport) {
    DeskStorage helperStorage;
    auto helper = signedInDesk(helperStorage, QStringLiteral("Office PC"));
    // The service finds the helper by the network it reported as a target itself.
    const Json helperTarget = {{"macs", Json::array({"02:77:00:00:00:01"})}, {"network", "10.77.0.0/24"}};
    runTask(helper->api("POST", QStringLiteral("/v1/devices/me/wol"), helperTarget));
    AccountDevice laptop;
    {
        waitUntil([] { return false; }, 1100);  // the service's wait before a new code to the address
        DeskStorage sleeperStorage;
        auto sleeper = signedInDesk(sleeperStorage, QStringLiteral("Laptop"));
        laptop.deviceId = sleeper->deviceId();
        const Json target = {{"macs", Json::array({"02:77:00:00:00:02"})}, {"network", "10.77.0.0/24"}};
        runTask(sleeper->api("POST", QStringLiteral("/v1/devices/me/wol"), target));
        runTask(sleeper->goOffline(false));
    }
    ASSERT_TRUE(waitUntil([&] {
        runTask(helper->refreshAccount());
        const auto devices = helper->accountDevices();
        const auto it = std::find_if(devices.begin(), devices.end(),
                                     [&](const AccountDevice& d) { return d.deviceId == laptop.deviceId; });
        if (it == devices.end() || !it->wakeable()) {
            return false;
        }
        laptop = *it;
        return true;
    }));

    // The waker is the helper itself here: the only other desk of the account on the network.
    auto waking = helper->wakeDesk(laptop);
    const wol::WakeOnLan& wake = helper->wakeOnLan();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto phase = wake.wakes().value(laptop.deviceId).phase;
            return phase == wol::WakePhase::Sent || phase == wol::WakePhase::Failed;
        },
        15000));
    // The helper's own report answered the waker's polls: whether this network let the broadcast
    // out or not, it was no silence.
    const wol::DeskWake reached = wake.wakes().value(laptop.deviceId);
    EXPECT_NE(reached.text, wol::wakeNoAnswerText(QStringLiteral("Office PC")));
    EXPECT_EQ(reached.phase == wol::WakePhase::Sent, wake.lastSent().has_value())
        << reached.text.toStdString();
    // The wake still runs when its desk client goes; it stops at its next step.
    helper.reset();
}
