// Registration, the device credential, visibility and the sign-in configuration, over plain HTTP.
#include <QTemporaryDir>

#include "support/service_fixture.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

class Devices : public ServiceFixture {};

Json registration(const Desk& desk, const std::string& name) {
    return {{"name", name},
            {"platform", "windows"},
            {"capabilities", kDeskCapabilities},
            {"deviceId", desk.deviceId},
            {"token", desk.token}};
}

}  // namespace

TEST_F(Devices, RegistrationIssuesAnIdentityAndANineDigitDeskId) {
    const Desk first = registerDesk("Office PC");
    const Desk second = registerDesk("Laptop");
    EXPECT_FALSE(first.deviceId.empty());
    EXPECT_EQ(first.publicId.size(), 9u);
    EXPECT_NE(first.publicId, second.publicId);
    EXPECT_NE(first.token, second.token);
}

TEST_F(Devices, ReRegistrationKeepsTheIdentityAndUpdatesTheDetails) {
    const Desk desk = registerDesk("Office PC");
    const Reply again = rest->call("POST", "/v1/devices/register", registration(desk, "  Front desk "));
    ASSERT_EQ(again.status, 200) << again.body.dump();
    EXPECT_EQ(again.body["deviceId"], desk.deviceId);
    EXPECT_EQ(again.body["publicId"], desk.publicId);
    EXPECT_EQ(again.body["token"], desk.token);

    // The new name is what a controller sees in its next request.
    OnlineDesk host = goOnline(desk);
    OnlineDesk controller = registerOnline("Controller");
    ASSERT_EQ(requestSession(controller.desk, desk).status, 201);
    EXPECT_EQ(host.socket->expect("session.requested")["session"]["hostName"], "Front desk");
}

class RotatingTokens : public ServiceFixture {
protected:
    void configure(ServiceConfig& c) override { c.rotateTokens = true; }
};

TEST_F(RotatingTokens, ReRegistrationHandsOutANewTokenAndRetiresTheOldOne) {
    const Desk desk = registerDesk("Office PC");
    const Reply again = rest->call("POST", "/v1/devices/register", registration(desk, "Office PC"));
    ASSERT_EQ(again.status, 200) << again.body.dump();
    EXPECT_EQ(again.body["deviceId"], desk.deviceId);
    EXPECT_EQ(again.body["publicId"], desk.publicId);
    Desk rotated = desk;
    rotated.token = again.body["token"];
    EXPECT_NE(rotated.token, desk.token);

    EXPECT_EQ(rest->call("GET", "/v1/devices/me/presence", std::nullopt, bearer(desk.token)).code(),
              "DEVICE_UNKNOWN");
    EXPECT_EQ(rest->call("POST", "/v1/devices/register", registration(desk, "Office PC")).code(),
              "DEVICE_UNKNOWN");
    DeskSocket stale(service->port());
    stale.authenticate(desk.token);
    auto closed = stale.waitClosed();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->reason, "DEVICE_UNKNOWN");

    EXPECT_EQ(rest->call("GET", "/v1/devices/me/presence", std::nullopt, bearer(rotated.token)).status, 200);
    EXPECT_EQ(goOnline(rotated).authenticated["deviceId"], desk.deviceId);
}

TEST_F(Devices, AWrongIdentityIsUnknownSoTheDeskRegistersAnew) {
    const Desk desk = registerDesk("Office PC");
    const Desk other = registerDesk("Other");
    Desk forged = desk;
    forged.token = other.token;  // a real token, of another device
    const Desk cases[] = {forged, Desk{desk.deviceId, desk.token + "x", "", ""},
                          Desk{"nobody", "nobody.x", "", ""}};
    for (const auto& identity : cases) {
        const Reply reply = rest->call("POST", "/v1/devices/register", registration(identity, "Office PC"));
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.code(), "DEVICE_UNKNOWN") << identity.token;
    }
}

TEST_F(Devices, RegistrationRefusesBadFields) {
    Json good = {{"name", "Office PC"}, {"platform", "windows"}, {"capabilities", kDeskCapabilities}};
    const struct {
        std::string member;
        Json value;
    } cases[] = {
        {"name", ""},
        {"name", std::string(81, 'n')},
        {"name", "line\nbreak"},
        {"name", 42},
        {"platform", "Windows 11"},
        {"capabilities", Json{"screen.view", "telepathy"}},
        {"capabilities", "screen.view"},
        {"unattended", "yes"},
        {"deviceId", "only-an-id"},
    };
    for (const auto& c : cases) {
        Json body = good;
        body[c.member] = c.value;
        const Reply reply = rest->call("POST", "/v1/devices/register", body);
        EXPECT_EQ(reply.status, 400) << c.member << " = " << c.value.dump();
        EXPECT_EQ(reply.code(), "INVALID_REQUEST");
    }
    EXPECT_EQ(rest->callRaw("POST", "/v1/devices/register", "{not json").code(), "INVALID_REQUEST");
    EXPECT_EQ(rest->call("POST", "/v1/devices/register", Json::array()).code(), "INVALID_REQUEST");
}

TEST_F(Devices, EveryDeskRequestChecksTheDeviceCredential) {
    const Desk desk = registerDesk("Office PC");
    for (const std::string& authorization : {std::string(), bearer("garbage"), bearer(desk.token + "x"),
                                             "Basic " + desk.token, account(desk.token)}) {
        const Reply reply = rest->call("GET", "/v1/devices/me/presence", std::nullopt, authorization);
        EXPECT_EQ(reply.status, 401) << authorization;
        EXPECT_EQ(reply.code(), "DEVICE_UNKNOWN");
    }
    EXPECT_EQ(rest->call("GET", "/v1/devices/me/presence", std::nullopt, "bearer " + desk.token).status, 200)
        << "the scheme is case-insensitive";
}

TEST_F(Devices, ABlockedDeskIsRefusedEverywhereUntilUnblocked) {
    const Desk desk = registerDesk("Office PC");
    ASSERT_TRUE(service->blockDesk(desk.deviceId));
    const Reply presence = rest->call("GET", "/v1/devices/me/presence", std::nullopt, bearer(desk.token));
    EXPECT_EQ(presence.status, 403);
    EXPECT_EQ(presence.code(), "DEVICE_BLOCKED");
    EXPECT_EQ(rest->call("POST", "/v1/devices/register", registration(desk, "Office PC")).code(),
              "DEVICE_BLOCKED");
    ASSERT_TRUE(service->unblockDesk(desk.deviceId));
    EXPECT_EQ(rest->call("GET", "/v1/devices/me/presence", std::nullopt, bearer(desk.token)).status, 200);
}

TEST_F(Devices, VisibilityIsStoredPerDesk) {
    const Desk desk = registerDesk("Office PC");
    const Desk other = registerDesk("Other");
    EXPECT_EQ(rest->call("GET", "/v1/devices/me/presence", std::nullopt, bearer(desk.token)).body["visible"],
              true);
    const Reply hide =
        rest->call("PUT", "/v1/devices/me/presence", Json{{"visible", false}}, bearer(desk.token));
    EXPECT_EQ(hide.body["visible"], false);
    EXPECT_EQ(rest->call("GET", "/v1/devices/me/presence", std::nullopt, bearer(desk.token)).body["visible"],
              false);
    EXPECT_EQ(rest->call("GET", "/v1/devices/me/presence", std::nullopt, bearer(other.token)).body["visible"],
              true);
    EXPECT_EQ(
        rest->call("PUT", "/v1/devices/me/presence", Json{{"visible", "no"}}, bearer(desk.token)).code(),
        "INVALID_REQUEST");
}

TEST_F(Devices, SignInConfigurationDescribesAccountsCodesAndTheAnnouncement) {
    Reply config = rest->call("GET", "/v1/auth/config");
    ASSERT_EQ(config.status, 200);
    EXPECT_EQ(config.body["accounts"], "optional");
    EXPECT_EQ(config.body["codeLength"], 6);
    EXPECT_EQ(config.body["codeTTLSeconds"], 600);
    EXPECT_FALSE(config.body.contains("announcement"));

    service->setAnnouncement({{"id", "maint-1"},
                              {"text", "Maintenance tonight"},
                              {"level", "maintenance"},
                              {"linkUrl", "https://status.example.com/"},
                              {"endsAt", "2027-01-15T10:00:00Z"}});
    config = rest->call("GET", "/v1/auth/config");
    EXPECT_EQ(config.body["announcement"]["id"], "maint-1");
    EXPECT_EQ(config.body["announcement"]["level"], "maintenance");

    clock.advanceMs(365LL * 24 * 3600 * 1000);  // past endsAt
    EXPECT_FALSE(rest->call("GET", "/v1/auth/config").body.contains("announcement"));
}

TEST_F(Devices, UnknownPathsMethodsAndHugeBodiesAreRefusedCleanly) {
    const Desk desk = registerDesk("Office PC");
    EXPECT_EQ(rest->call("GET", "/v1/nothing-here").status, 404);
    EXPECT_EQ(rest->call("GET", "/v1/nothing-here").code(), "NOT_FOUND");
    const Reply wrongMethod =
        rest->call("POST", "/v1/devices/me/presence", Json::object(), bearer(desk.token));
    EXPECT_EQ(wrongMethod.status, 405);
    const Reply huge = rest->callRaw("POST", "/v1/devices/register", QByteArray(64 * 1024, ' '));
    EXPECT_EQ(huge.status, 413);
    EXPECT_EQ(huge.code(), "PAYLOAD_TOO_LARGE");
    const Reply deep =
        rest->callRaw("POST", "/v1/devices/register", QByteArray(8000, '[') + QByteArray(8000, ']'));
    EXPECT_EQ(deep.code(), "INVALID_REQUEST");
    EXPECT_EQ(rest->call("GET", "/v1/auth/config").status, 200) << "the service is still answering";
}

class PresenceLeftOut : public ServiceFixture {
protected:
    void configure(ServiceConfig& c) override {
        ASSERT_TRUE(folder.isValid());
        c.databasePath = folder.filePath(QStringLiteral("service.sqlite"));
    }
    QTemporaryDir folder;
};

TEST_F(PresenceLeftOut, AServiceWithoutVisibilityAnswersItsPathAsUnknownAndShowsEveryDesk) {
    const Desk host = registerDesk("Office PC");
    const Desk controller = registerDesk("Controller");
    ASSERT_EQ(
        rest->call("PUT", "/v1/devices/me/presence", Json{{"visible", false}}, bearer(host.token)).status,
        200);

    config.presence = false;
    restartService();
    for (const auto& [method, body] : std::vector<std::pair<std::string, std::optional<Json>>>{
             {"GET", std::nullopt}, {"PUT", Json{{"visible", true}}}}) {
        const Reply reply = rest->call(method, "/v1/devices/me/presence", body, bearer(host.token));
        EXPECT_EQ(reply.status, 404) << method;
    }
    // The desk that hid itself before is reachable: this service cannot hide desks.
    OnlineDesk online = goOnline(host);
    EXPECT_EQ(online.authenticated["features"],
              Json({"session.resume", "session.multi", "missed", "wol.send"}));
    EXPECT_EQ(requestSession(controller, host).status, 201);
    online.socket->expect("session.requested");
}
