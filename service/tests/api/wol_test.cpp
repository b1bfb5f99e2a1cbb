// Wake-on-LAN: a desk's target (reporting it, what is accepted, deleting it) and waking a desk of
// an account through another desk of it on the same network.
#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

class WakeTargets : public ServiceFixture {};

const Json kTarget = {{"macs", {"02:00:00:00:00:0B"}}, {"network", "192.168.1.0/24"}};

Json targetOn(const std::string& mac, const std::string& network) {
    return {{"macs", {mac}}, {"network", network}};
}

// Desks of one account: a sleeping one with a target, and a helper online on its network.
class Wakes : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        accountToken = signIn("ann@example.com");
        sleeper = registerWithAccount(accountToken, "Sleeper");
        helperDesk = registerWithAccount(accountToken, "Helper");
        storeTarget(sleeper, kTarget);
        storeTarget(helperDesk, targetOn("02:00:00:00:00:0c", "192.168.1.0/24"));
        helper = goOnline(helperDesk);
    }

    std::string signIn(const std::string& email) {
        const Reply started = rest->call("POST", "/v1/auth/email/start", Json{{"email", email}});
        const Reply verified = rest->call("POST", "/v1/auth/email/verify",
                                          Json{{"challengeId", started.body["challengeId"]},
                                               {"code", service->outbox(email).back().code},
                                               {"client", "native"}});
        EXPECT_EQ(verified.status, 200) << verified.body.dump();
        return verified.body.value("accountToken", std::string());
    }
    Desk registerWithAccount(const std::string& token, const std::string& name) {
        const Json body = {{"name", name}, {"platform", "windows"}, {"capabilities", kDeskCapabilities}};
        const Reply reply = rest->call("POST", "/v1/devices/register", body, account(token));
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return {reply.body.value("deviceId", std::string()), reply.body.value("token", std::string()),
                reply.body.value("publicId", std::string()), name};
    }
    void storeTarget(const Desk& desk, const Json& target) {
        ASSERT_EQ(rest->call("POST", "/v1/devices/me/wol", target, bearer(desk.token)).status, 200);
    }
    Reply wake(const Desk& desk, const std::string& token) {
        return rest->call("POST", "/v1/wake", Json{{"deviceId", desk.deviceId}}, account(token));
    }
    Reply stateOf(const std::string& wakeId, const std::string& token) {
        return rest->call("GET", "/v1/wake/" + wakeId, std::nullopt, account(token));
    }
    Reply report(const Desk& desk, const Json& body) {
        return rest->call("POST", "/v1/devices/me/wol/report", body, bearer(desk.token));
    }

    std::string accountToken;
    Desk sleeper;
    Desk helperDesk;
    OnlineDesk helper;
};

}  // namespace

TEST_F(WakeTargets, TheAuthenticatedMessageTellsWhetherATargetIsStored) {
    const Desk desk = registerDesk("Office PC");
    EXPECT_EQ(goOnline(desk).authenticated["wolStored"], false);

    const Reply stored = rest->call("POST", "/v1/devices/me/wol", kTarget, bearer(desk.token));
    ASSERT_EQ(stored.status, 200) << stored.body.dump();
    EXPECT_EQ(goOnline(desk).authenticated["wolStored"], true);
    // Reporting again replaces it.
    ASSERT_EQ(rest->call("POST", "/v1/devices/me/wol", kTarget, bearer(desk.token)).status, 200);

    ASSERT_EQ(rest->call("DELETE", "/v1/devices/me/wol", std::nullopt, bearer(desk.token)).status, 200);
    EXPECT_EQ(goOnline(desk).authenticated["wolStored"], false);
    // Deleting what is not there is not an error: a desk deletes after a restart without knowing.
    EXPECT_EQ(rest->call("DELETE", "/v1/devices/me/wol", std::nullopt, bearer(desk.token)).status, 200);
}

TEST_F(WakeTargets, OnlyAWakeableTargetOfAKnownDeskIsStored) {
    const Desk desk = registerDesk("Office PC");
    const struct {
        const char* name;
        Json body;
    } refused[] = {
        {"no macs", {{"macs", Json::array()}, {"network", "192.168.1.0/24"}}},
        {"five macs",
         {{"macs",
           {"02:00:00:00:00:01", "02:00:00:00:00:02", "02:00:00:00:00:03", "02:00:00:00:00:04",
            "02:00:00:00:00:05"}},
          {"network", "192.168.1.0/24"}}},
        {"not a mac", {{"macs", {"02:00:00:00:00"}}, {"network", "192.168.1.0/24"}}},
        {"not hexadecimal", {{"macs", {"02:00:00:00:00:zz"}}, {"network", "192.168.1.0/24"}}},
        {"group address", {{"macs", {"01:00:5e:00:00:01"}}, {"network", "192.168.1.0/24"}}},
        {"all zero", {{"macs", {"00:00:00:00:00:00"}}, {"network", "192.168.1.0/24"}}},
        {"host bits set", {{"macs", {"02:00:00:00:00:0b"}}, {"network", "192.168.1.7/24"}}},
        {"prefix too short", {{"macs", {"02:00:00:00:00:0b"}}, {"network", "10.0.0.0/7"}}},
        {"prefix too long", {{"macs", {"02:00:00:00:00:0b"}}, {"network", "192.168.1.4/31"}}},
        {"loopback", {{"macs", {"02:00:00:00:00:0b"}}, {"network", "127.0.0.0/8"}}},
        {"multicast", {{"macs", {"02:00:00:00:00:0b"}}, {"network", "224.0.0.0/8"}}},
        {"IPv6", {{"macs", {"02:00:00:00:00:0b"}}, {"network", "fd00::/64"}}},
        {"no network", {{"macs", {"02:00:00:00:00:0b"}}}},
        {"not an object", Json::array()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        const Reply reply = rest->call("POST", "/v1/devices/me/wol", c.body, bearer(desk.token));
        EXPECT_EQ(reply.status, 400) << reply.body.dump();
        EXPECT_EQ(reply.code(), "INVALID_REQUEST");
    }
    EXPECT_EQ(goOnline(desk).authenticated["wolStored"], false);

    EXPECT_EQ(rest->call("POST", "/v1/devices/me/wol", kTarget, bearer("not-a-token")).status, 401);
    // Other spellings of a MAC are taken as the same address.
    const Json dashed = {{"macs", {"02-00-00-00-00-0b", "02:00:00:00:00:0B"}}, {"network", "10.20.0.0/16"}};
    EXPECT_EQ(rest->call("POST", "/v1/devices/me/wol", dashed, bearer(desk.token)).status, 200);
}

TEST_F(Wakes, TheHelperIsAskedAndItsReportAndTheDesksReturnAreFollowed) {
    const Reply started = wake(sleeper, accountToken);
    ASSERT_EQ(started.status, 200) << started.body.dump();
    const std::string wakeId = started.body["wake"]["wakeId"];
    EXPECT_EQ(started.body["wake"]["helper"]["name"], "Helper");

    const Json push = helper.socket->expect("wol.wake");
    EXPECT_EQ(push, (Json{{"type", "wol.wake"},
                          {"wakeId", wakeId},
                          {"macs", {"02:00:00:00:00:0b"}},
                          {"network", "192.168.1.0/24"}}));
    EXPECT_EQ(stateOf(wakeId, accountToken).body,
              (Json{{"wake", {{"state", "sending"}, {"reason", ""}, {"online", false}}}}));

    EXPECT_EQ(report(sleeper, {{"wakeId", wakeId}, {"sent", true}}).code(), "WAKE_NOT_FOUND")
        << "only the helper reports";
    ASSERT_EQ(report(helperDesk, {{"wakeId", wakeId}, {"sent", true}}).status, 200);
    EXPECT_EQ(stateOf(wakeId, accountToken).body["wake"]["state"], "sent");
    EXPECT_EQ(report(helperDesk, {{"wakeId", wakeId}, {"sent", false}}).code(), "WAKE_NOT_FOUND")
        << "a wake is reported once";

    OnlineDesk awake = goOnline(sleeper);
    EXPECT_EQ(stateOf(wakeId, accountToken).body["wake"]["online"], true);

    const std::string other = signIn("bob@example.com");
    EXPECT_EQ(stateOf(wakeId, other).code(), "WAKE_NOT_FOUND");
    advance(600'000);
    EXPECT_EQ(stateOf(wakeId, accountToken).code(), "WAKE_NOT_FOUND");
}

TEST_F(Wakes, TheAccountsDeviceListShowsWhichDesksCanBeWoken) {
    const Desk noTarget = registerWithAccount(accountToken, "No target");
    const Reply me = rest->call("GET", "/v1/auth/me", std::nullopt, account(accountToken));
    std::map<std::string, bool> wakeable;
    for (const Json& device : me.body["devices"]) {
        wakeable[device["deviceId"]] = device["wol"];
    }
    EXPECT_EQ(wakeable,
              (std::map<std::string, bool>{
                  {sleeper.deviceId, true}, {helperDesk.deviceId, true}, {noTarget.deviceId, false}}));
}

TEST_F(Wakes, AHelperThatLeavesBeforeItsReportGaveNoAnswer) {
    const std::string wakeId = wake(sleeper, accountToken).body["wake"]["wakeId"];
    ASSERT_TRUE(service->dropDesk(helperDesk.deviceId));
    EXPECT_EQ(stateOf(wakeId, accountToken).body["wake"]["state"], "no_answer");
    OnlineDesk back = goOnline(helperDesk);
    EXPECT_EQ(report(helperDesk, {{"wakeId", wakeId}, {"sent", true}}).code(), "WAKE_NOT_FOUND");
}

TEST_F(Wakes, AFailedSendIsReportedWithItsReason) {
    const std::string wakeId = wake(sleeper, accountToken).body["wake"]["wakeId"];
    ASSERT_EQ(report(helperDesk, {{"wakeId", wakeId}, {"sent", false}, {"reason", "socket_error"}}).status,
              200);
    EXPECT_EQ(stateOf(wakeId, accountToken).body,
              (Json{{"wake", {{"state", "failed"}, {"reason", "socket_error"}, {"online", false}}}}));
}

TEST_F(Wakes, OnlyASleepingDeskOfTheAccountWithATargetAndAHelperIsWoken) {
    const Desk noTarget = registerWithAccount(accountToken, "No target");
    const Desk elsewhere = registerWithAccount(accountToken, "Elsewhere");
    storeTarget(elsewhere, targetOn("02:00:00:00:00:0d", "10.9.0.0/16"));
    const Desk awake = registerWithAccount(accountToken, "Awake");
    storeTarget(awake, targetOn("02:00:00:00:00:0e", "192.168.1.0/24"));
    OnlineDesk awakeOnline = goOnline(awake);
    const std::string other = signIn("bob@example.com");
    const struct {
        const char* name;
        Desk desk;
        std::string token;
        int status;
        std::string code;
    } cases[] = {
        {"no target", noTarget, accountToken, 409, "WOL_NOT_STORED"},
        {"no desk online on its network", elsewhere, accountToken, 409, "WOL_NO_HELPER"},
        {"online already", awake, accountToken, 409, "DEVICE_ONLINE"},
        {"another account's desk", sleeper, other, 404, "NOT_FOUND"},
        {"not signed in", sleeper, "not-a-token", 401, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = wake(c.desk, c.token);
        EXPECT_EQ(reply.status, c.status) << reply.body.dump();
        if (!c.code.empty()) {
            EXPECT_EQ(reply.code(), c.code);
        }
    }
}

TEST_F(Wakes, RepeatedWakesAreLimited) {
    ASSERT_EQ(wake(sleeper, accountToken).status, 200);
    const Reply again = wake(sleeper, accountToken);
    EXPECT_EQ(again.status, 429);
    EXPECT_EQ(again.body["error"]["cause"], "wake_repeat");
    advance(30'000);
    EXPECT_EQ(wake(sleeper, accountToken).status, 200);

    // Across desks the account's own limit holds.
    int accepted = 2;
    Reply last;
    for (int i = 0; i < 12; ++i) {
        const Desk desk = registerWithAccount(accountToken, "Desk " + std::to_string(i));
        storeTarget(desk, targetOn("02:00:00:00:01:" + std::string(i < 10 ? "0" : "") + std::to_string(i),
                                   "192.168.1.0/24"));
        last = wake(desk, accountToken);
        accepted += last.status == 200 ? 1 : 0;
    }
    EXPECT_EQ(last.status, 429);
    EXPECT_EQ(last.body["error"]["cause"], "wake_account");
    EXPECT_EQ(accepted, 10);
}
