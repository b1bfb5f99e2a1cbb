// Accounts: e-mailed codes, two-step sign-in, the account's devices, sign-out and deletion.
#include "support/service_fixture.h"
#include "util/totp.h"

using namespace corvane::service;
using namespace corvane::service::testing;

namespace {

class Accounts : public ServiceFixture {
protected:
    void configure(ServiceConfig& c) override { c.limits.codesPerAddressPerHour = 8; }

    std::string latestCode(const std::string& email) {
        const auto outbox = service->outbox(email);
        return outbox.empty() ? std::string() : outbox.back().code;
    }
    std::string startSignIn(const std::string& email) {
        const Reply reply = rest->call("POST", "/v1/auth/email/start", Json{{"email", email}});
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return reply.body.value("challengeId", std::string());
    }
    Reply verify(const std::string& challengeId, const std::string& code) {
        return rest->call("POST", "/v1/auth/email/verify",
                          Json{{"challengeId", challengeId}, {"code", code}, {"client", "native"}});
    }
    // A full sign-in; answers the account token.
    std::string signIn(const std::string& email) {
        const std::string challenge = startSignIn(email);
        const Reply reply = verify(challenge, latestCode(email));
        EXPECT_EQ(reply.status, 200) << reply.body.dump();
        return reply.body.value("accountToken", std::string());
    }
    Reply registerWithAccount(const std::string& accountToken, const Desk& desk,
                              const std::string& name = "Desk") {
        Json body = {{"name", name}, {"platform", "windows"}, {"capabilities", kDeskCapabilities}};
        if (!desk.deviceId.empty()) {
            body["deviceId"] = desk.deviceId;
            body["token"] = desk.token;
        }
        return rest->call("POST", "/v1/devices/register", body, account(accountToken));
    }
    Reply me(const std::string& accountToken) {
        return rest->call("GET", "/v1/auth/me", std::nullopt, account(accountToken));
    }
    // A sign-in up to its two-step step; answers the two-step challenge.
    std::string reachTwoStep(const std::string& email) {
        const std::string challenge = startSignIn(email);
        return verify(challenge, latestCode(email)).body["error"].value("challengeId", std::string());
    }
    qint64 totpStep() const { return clock.nowMs() / 1000 / kTotpStepSeconds; }
    Reply twoStep(const std::string& challengeId, const std::string& code) {
        return rest->call("POST", "/v1/auth/two-step/verify",
                          Json{{"challengeId", challengeId}, {"code", code}});
    }
};

}  // namespace

TEST_F(Accounts, AnEmailedCodeSignsInAndTheFirstSignInCreatesTheAccount) {
    const Reply start = rest->call("POST", "/v1/auth/email/start", Json{{"email", "  Ann@Example.com "}});
    ASSERT_EQ(start.status, 200) << start.body.dump();
    EXPECT_EQ(start.body["resendAfterSeconds"], 60);
    const auto outbox = service->outbox("ann@example.com");
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].purpose, "sign_in");
    EXPECT_EQ(outbox[0].code.size(), 6u);

    Reply signedIn = verify(start.body["challengeId"], " " + outbox[0].code + " ");
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.dump();
    EXPECT_EQ(signedIn.body["account"]["email"], "ann@example.com");
    const std::string accountId = signedIn.body["account"]["accountId"];
    EXPECT_FALSE(signedIn.body["accountToken"].get<std::string>().empty());
    EXPECT_EQ(verify(start.body["challengeId"], outbox[0].code).code(), "OTP_EXPIRED") << "a code works once";

    advance(60'000);
    const std::string again = signIn("ann@example.com");
    EXPECT_EQ(me(again).body["account"]["accountId"], accountId);
}

TEST_F(Accounts, WrongCodesCountDownTheAttemptsThenTheChallengeIsGone) {
    const std::string challenge = startSignIn("ann@example.com");
    const std::string right = latestCode("ann@example.com");
    const std::string wrong = right == "000000" ? "111111" : "000000";
    for (int left = 4; left >= 0; --left) {
        Reply reply = verify(challenge, wrong);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.code(), "OTP_INVALID");
        EXPECT_EQ(reply.body["error"]["attemptsLeft"], left);
    }
    EXPECT_EQ(verify(challenge, right).code(), "OTP_EXPIRED");
}

TEST_F(Accounts, CodesExpireAfterTheirLifetime) {
    const std::string challenge = startSignIn("ann@example.com");
    advance(600'000);
    const Reply late = verify(challenge, latestCode("ann@example.com"));
    EXPECT_EQ(late.status, 410);
    EXPECT_EQ(late.code(), "OTP_EXPIRED");
}

TEST_F(Accounts, CodeRequestsAreRateLimitedWithTheirCause) {
    startSignIn("ann@example.com");
    Reply resend = rest->call("POST", "/v1/auth/email/start", Json{{"email", "ann@example.com"}});
    EXPECT_EQ(resend.status, 429);
    EXPECT_EQ(resend.code(), "RATE_LIMITED");
    EXPECT_EQ(resend.body["error"]["cause"], "otp_resend");
    EXPECT_EQ(resend.retryAfter, "60");

    for (int i = 1; i < config.limits.codesPerEmailPerHour; ++i) {
        advance(60'000);
        startSignIn("ann@example.com");
    }
    advance(60'000);
    Reply hourly = rest->call("POST", "/v1/auth/email/start", Json{{"email", "ann@example.com"}});
    EXPECT_EQ(hourly.body["error"]["cause"], "otp_hourly");
    EXPECT_EQ(hourly.retryAfter, "3300") << "until the first of the hour's codes is an hour old";

    for (int i = 0; i < 3; ++i) {
        startSignIn("user" + std::to_string(i) + "@example.com");
    }
    Reply address = rest->call("POST", "/v1/auth/email/start", Json{{"email", "bob@example.com"}});
    EXPECT_EQ(address.body["error"]["cause"], "otp_address");
    EXPECT_TRUE(service->outbox("bob@example.com").empty());
}

TEST_F(Accounts, BadAddressesAndAMailOutageAreReported) {
    for (const char* email : {"no-at-sign", "@example.com", "a@b", "two@@example.com"}) {
        const Reply reply = rest->call("POST", "/v1/auth/email/start", Json{{"email", email}});
        EXPECT_EQ(reply.status, 400) << email;
        EXPECT_EQ(reply.code(), "INVALID_EMAIL") << email;
    }
    service->setMailUnavailable(true);
    const Reply down = rest->call("POST", "/v1/auth/email/start", Json{{"email", "ann@example.com"}});
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.code(), "MAIL_UNAVAILABLE");
    service->setMailUnavailable(false);
    startSignIn("ann@example.com");  // the outage did not count against the address
}

TEST_F(Accounts, TwoStepSignInTakesAnAuthenticatorCodeOrARecoveryCode) {
    const TwoStepSetup setup = service->enableTwoStep("ann@example.com");
    ASSERT_EQ(setup.recoveryCodes.size(), 10u);
    const std::string challenge = startSignIn("ann@example.com");
    Reply required = verify(challenge, latestCode("ann@example.com"));
    EXPECT_EQ(required.status, 401);
    ASSERT_EQ(required.code(), "TWO_STEP_REQUIRED") << required.body.dump();
    const std::string step = required.body["error"]["challengeId"];
    ASSERT_FALSE(step.empty());

    // The phone's clock runs one step ahead: still accepted.
    const std::string code = totpCode(setup.secret, totpStep() + 1);
    Reply signedIn = twoStep(step, code.substr(0, 3) + " " + code.substr(3));
    ASSERT_EQ(signedIn.status, 200) << signedIn.body.dump();
    EXPECT_TRUE(me(signedIn.body["accountToken"]).body["twoStep"]["enabled"]);

    // 30 s later that code is still inside the drift window, but it was used: no replay.
    advance(30'000);
    advance(30'000);
    std::string next = reachTwoStep("ann@example.com");
    EXPECT_EQ(twoStep(next, code).code(), "TWO_STEP_INVALID");
    // A recovery code works, typed in lower case with a hyphen, once.
    std::string recovery = setup.recoveryCodes[0];
    std::transform(recovery.begin(), recovery.end(), recovery.begin(), ::tolower);
    EXPECT_EQ(twoStep(next, recovery.substr(0, 5) + "-" + recovery.substr(5)).status, 200);
    advance(60'000);
    next = reachTwoStep("ann@example.com");
    EXPECT_EQ(twoStep(next, setup.recoveryCodes[0]).code(), "TWO_STEP_INVALID");
}

TEST_F(Accounts, TwoStepChallengesRunOutExpireAndLockTheAccount) {
    service->enableTwoStep("ann@example.com");
    const auto twoStepChallenge = [&] {
        advance(60'000);
        return reachTwoStep("ann@example.com");
    };
    std::string step = twoStepChallenge();
    for (int left = 4; left >= 0; --left) {
        EXPECT_EQ(twoStep(step, "000000").body["error"]["attemptsLeft"], left);
    }
    EXPECT_EQ(twoStep(step, "000000").code(), "TWO_STEP_EXPIRED");

    step = twoStepChallenge();
    advance(300'000);
    EXPECT_EQ(twoStep(step, "000000").status, 410);

    step = twoStepChallenge();
    for (int i = 0; i < 4; ++i) {
        twoStep(step, "000000");
    }
    step = twoStepChallenge();
    twoStep(step, "000000");  // the tenth wrong code within the lock window
    Reply locked = twoStep(step, "000000");
    EXPECT_EQ(locked.status, 429);
    EXPECT_EQ(locked.body["error"]["cause"], "two_step_locked");
    EXPECT_FALSE(locked.retryAfter.isEmpty());
}

TEST_F(Accounts, RegisteringWithTheAccountMakesTheDeskOneOfItsDevices) {
    const std::string token = signIn("ann@example.com");
    const Desk anonymous = registerDesk("Office PC");
    ASSERT_EQ(registerWithAccount(token, anonymous, "Office PC").status, 200);
    Reply fresh = registerWithAccount(token, Desk{}, "Laptop");
    ASSERT_EQ(fresh.status, 200);
    const Desk laptop{fresh.body["deviceId"], fresh.body["token"], fresh.body["publicId"], "Laptop"};
    OnlineDesk online = goOnline(laptop);

    Reply listing = me(token);
    ASSERT_EQ(listing.status, 200);
    EXPECT_EQ(listing.body["twoStep"]["enabled"], false);
    Json devices = listing.body["devices"];
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0]["deviceId"], anonymous.deviceId);
    EXPECT_EQ(devices[0]["status"], "offline");
    EXPECT_EQ(devices[1]["name"], "Laptop");
    EXPECT_EQ(devices[1]["status"], "online");
    EXPECT_EQ(devices[1]["wol"], false);
    EXPECT_TRUE(devices[1].contains("lastSeen"));

    advance(60'000);
    const std::string other = signIn("bob@example.com");
    Reply stolen = registerWithAccount(other, anonymous);
    EXPECT_EQ(stolen.status, 409);
    EXPECT_EQ(stolen.code(), "DEVICE_OTHER_ACCOUNT");
    EXPECT_EQ(me(other).body["devices"], Json::array());
}

TEST_F(Accounts, AnInvalidAccountCredentialAsksForSignIn) {
    const Desk desk = registerDesk("Office PC");
    for (const std::string& credential : {std::string("nonsense"), std::string("a.b"), desk.token}) {
        EXPECT_EQ(me(credential).code(), "SIGN_IN_REQUIRED");
        EXPECT_EQ(registerWithAccount(credential, desk).code(), "SIGN_IN_REQUIRED");
    }
    EXPECT_EQ(rest->call("GET", "/v1/auth/me").status, 401);
}

TEST_F(Accounts, SigningOutClosesTheDesksSignallingAndItMustSignInAgain) {
    const std::string token = signIn("ann@example.com");
    Reply registered = registerWithAccount(token, Desk{});
    const Desk desk{registered.body["deviceId"], registered.body["token"], registered.body["publicId"],
                    "Desk"};
    OnlineDesk online = goOnline(desk);

    ASSERT_EQ(
        rest->call("POST", "/v1/auth/sign-out", Json{{"deviceToken", desk.token}}, account(token)).status,
        200);
    auto closed = online.socket->waitClosed();
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->code, 1008);
    EXPECT_EQ(closed->reason, "Signed out");

    EXPECT_EQ(me(token).code(), "SIGN_IN_REQUIRED");
    EXPECT_EQ(rest->call("GET", "/v1/address-book", std::nullopt, bearer(desk.token)).code(),
              "SIGN_IN_REQUIRED");
    DeskSocket again(service->port());
    again.authenticate(desk.token);
    EXPECT_EQ(again.waitClosed()->reason, "Signed out");
    Json plain = {{"name", "Desk"},
                  {"platform", "windows"},
                  {"capabilities", kDeskCapabilities},
                  {"deviceId", desk.deviceId},
                  {"token", desk.token}};
    EXPECT_EQ(rest->call("POST", "/v1/devices/register", plain).code(), "SIGN_IN_REQUIRED");

    advance(60'000);
    const std::string renewed = signIn("ann@example.com");
    EXPECT_EQ(registerWithAccount(renewed, desk).status, 200);
    EXPECT_EQ(me(renewed).body["devices"][0]["status"], "offline");
    goOnline(desk);
}

TEST_F(Accounts, DeletionNeedsTheMailedCodeAndRemovesTheAccountsDevices) {
    const std::string token = signIn("ann@example.com");
    Reply registered = registerWithAccount(token, Desk{});
    const Desk desk{registered.body["deviceId"], registered.body["token"], registered.body["publicId"],
                    "Desk"};
    OnlineDesk online = goOnline(desk);
    OnlineDesk partner = registerOnline("Partner");
    const std::string sessionId = acceptedSession(partner, online);

    Reply code = rest->call("POST", "/v1/account/deletion-code", Json::object(), account(token));
    ASSERT_EQ(code.status, 200) << code.body.dump();
    EXPECT_EQ(rest->call("POST", "/v1/account/deletion-code", Json::object(), account(token))
                  .body["error"]["cause"],
              "otp_resend");
    const auto outbox = service->outbox("ann@example.com");
    ASSERT_EQ(outbox.back().purpose, "account_deletion");
    const std::string wrong = outbox.back().code == "000000" ? "111111" : "000000";
    EXPECT_EQ(rest->call("DELETE", "/v1/account",
                         Json{{"challengeId", code.body["challengeId"]}, {"code", wrong}}, account(token))
                  .code(),
              "OTP_INVALID");

    Reply deleted = rest->call("DELETE", "/v1/account",
                               Json{{"challengeId", code.body["challengeId"]}, {"code", outbox.back().code}},
                               account(token));
    ASSERT_EQ(deleted.status, 200) << deleted.body.dump();
    EXPECT_EQ(deleted.body, Json({{"deleted", true}, {"devices", 1}}));

    Json ended = partner.socket->expect("session.ended");
    EXPECT_EQ(ended["sessionId"], sessionId);
    EXPECT_EQ(ended["reason"], "service_ended");
    EXPECT_EQ(online.socket->waitClosed()->reason, "Signed out");
    EXPECT_EQ(me(token).code(), "SIGN_IN_REQUIRED");
    EXPECT_EQ(rest->call("GET", "/v1/address-book", std::nullopt, bearer(desk.token)).code(),
              "DEVICE_UNKNOWN");
}

class RequiredAccounts : public Accounts {
protected:
    void configure(ServiceConfig& c) override { c.accounts = AccountsMode::Required; }
};

TEST_F(RequiredAccounts, DesksRegisterOnlyWithAnAccount) {
    EXPECT_EQ(rest->call("GET", "/v1/auth/config").body["accounts"], "required");
    const Reply anonymous =
        rest->call("POST", "/v1/devices/register",
                   Json{{"name", "Desk"}, {"platform", "windows"}, {"capabilities", kDeskCapabilities}});
    EXPECT_EQ(anonymous.status, 401);
    EXPECT_EQ(anonymous.code(), "SIGN_IN_REQUIRED");
    EXPECT_EQ(registerWithAccount(signIn("ann@example.com"), Desk{}).status, 200);
}

class AccountsOff : public Accounts {
protected:
    void configure(ServiceConfig& c) override { c.accounts = AccountsMode::Off; }
};

TEST_F(AccountsOff, SignInIsNotOffered) {
    EXPECT_EQ(rest->call("GET", "/v1/auth/config").body["accounts"], "off");
    EXPECT_EQ(rest->call("POST", "/v1/auth/email/start", Json{{"email", "ann@example.com"}}).status, 404);
}
