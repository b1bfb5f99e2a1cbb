#include <gtest/gtest.h>

#include "domain/session_rules.h"

using namespace corvane::service;

namespace {

Session sessionIn(SessionState state) {
    Session s;
    s.id = "s1";
    s.hostDeviceId = "host";
    s.controllerDeviceId = "controller";
    s.capabilities = {"screen.view", "chat", "files.send"};
    s.offeredCapabilities = {"screen.view", "input.control", "chat", "files.send"};
    s.state = state;
    return s;
}

std::string codeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const ApiError& error) {
        return error.code();
    }
    return "";
}

}  // namespace

TEST(SessionRules, OnlyPartiesSeeASession) {
    const Session s = sessionIn(SessionState::Accepted);
    EXPECT_EQ(requireParty(s, "host"), Role::Host);
    EXPECT_EQ(requireParty(s, "controller"), Role::Controller);
    EXPECT_EQ(codeOf([&] { requireParty(s, "stranger"); }), "SESSION_NOT_FOUND");
}

TEST(SessionRules, SignalsFollowRoleAndState) {
    const struct {
        SessionState state;
        Role role;
        std::string kind;
        std::string code;
    } cases[] = {
        {SessionState::Accepted, Role::Controller, "offer", ""},
        {SessionState::Accepted, Role::Host, "answer", ""},
        {SessionState::Connected, Role::Host, "candidate", ""},
        {SessionState::Connected, Role::Controller, "candidate", ""},
        {SessionState::Accepted, Role::Host, "offer", "SIGNAL_ROLE"},
        {SessionState::Accepted, Role::Controller, "answer", "SIGNAL_ROLE"},
        {SessionState::Requested, Role::Controller, "offer", "SESSION_STATE"},
        {SessionState::Ended, Role::Host, "candidate", "SESSION_STATE"},
        {SessionState::Accepted, Role::Host, "rollback", "INVALID_REQUEST"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codeOf([&] { checkSignal(sessionIn(c.state), c.role, c.kind); }), c.code)
            << stateName(c.state) << " " << roleName(c.role) << " " << c.kind;
    }
}

TEST(SessionRules, ConsentIsTheHostsAndGrantsOnlyWhatWasOffered) {
    const Session requested = sessionIn(SessionState::Requested);
    EXPECT_EQ(codeOf([&] { checkConsent(requested, Role::Host, true, {"screen.view", "chat"}); }), "");
    EXPECT_EQ(codeOf([&] { checkConsent(requested, Role::Host, false, {}); }), "");
    EXPECT_EQ(codeOf([&] { checkConsent(requested, Role::Controller, true, {"screen.view"}); }),
              "HOST_REQUIRED");
    EXPECT_EQ(codeOf([&] {
                  checkConsent(requested, Role::Host, true, {"screen.view", "audio.listen"});
              }),
              "INVALID_REQUEST");
    EXPECT_EQ(codeOf([&] { checkConsent(requested, Role::Host, true, {"chat"}); }), "INVALID_REQUEST")
        << "a grant always shares the screen";
    EXPECT_EQ(
        codeOf([&] { checkConsent(sessionIn(SessionState::Accepted), Role::Host, true, {"screen.view"}); }),
        "SESSION_STATE");
}

TEST(SessionRules, PermissionsWidenOnlyUpToTheOffer) {
    const Session live = sessionIn(SessionState::Connected);
    EXPECT_EQ(codeOf([&] { checkPermissionChange(live, Role::Host, {"screen.view", "input.control"}); }), "");
    EXPECT_EQ(codeOf([&] {
                  checkPermissionChange(live, Role::Host, {"screen.view", "audio.listen"});
              }),
              "INVALID_REQUEST");
    EXPECT_EQ(codeOf([&] { checkPermissionChange(live, Role::Controller, {"screen.view"}); }),
              "HOST_REQUIRED");
    EXPECT_EQ(codeOf([&] {
                  checkPermissionChange(sessionIn(SessionState::Requested), Role::Host, {"screen.view"});
              }),
              "SESSION_STATE");
}

TEST(SessionRules, DesksCannotClaimTheServicesOwnEndReasons) {
    for (const char* reason : {"host_stopped", "controller_stopped", "request_cancelled", "connection_lost",
                               "request_timeout", "app_closed"}) {
        EXPECT_EQ(codeOf([&] { checkDeskEndReason(reason); }), "") << reason;
    }
    for (const char* reason :
         {"host_rejected", "presence_timeout", "peer_disconnected", "server_restart", "server_shutdown",
          "service_ended", "account_suspended", "Going to lunch", ""}) {
        EXPECT_EQ(codeOf([&] { checkDeskEndReason(reason); }), "INVALID_REQUEST") << reason;
    }
}

TEST(SessionObject, CarriesWhatDesksReadAndOmitsUnsetTimes) {
    Session s = sessionIn(SessionState::Requested);
    s.createdAt = 0;
    s.expiresAt = 60'000;
    const Json json = s.toJson();
    EXPECT_EQ(json["state"], "requested");
    EXPECT_EQ(json["mode"], "attended");
    EXPECT_EQ(json["permissionEpoch"], 0);
    EXPECT_EQ(json["createdAt"], "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(json["expiresAt"], "1970-01-01T00:01:00.000Z");
    EXPECT_FALSE(json.contains("acceptedAt"));
    EXPECT_FALSE(json.contains("reason"));
    EXPECT_FALSE(json.contains("offeredCapabilities")) << "the offer ceiling is the service's own business";
}
