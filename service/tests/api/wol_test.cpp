// A desk's wake-on-LAN target: reporting it, what is accepted, and deleting it.
#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

class WakeTargets : public ServiceFixture {};

const Json kTarget = {{"macs", {"02:00:00:00:00:0B"}}, {"network", "192.168.1.0/24"}};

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
