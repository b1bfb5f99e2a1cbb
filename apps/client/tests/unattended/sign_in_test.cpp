// The sign-in protocol: admission, the exchange's messages and texts, the host's authenticator and
// the controller's answers.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "app_fixture.h"
#include "core/errors.h"
#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "unattended/admission.h"
#include "unattended/auth_texts.h"
#include "unattended/authenticator.h"
#include "unattended/controller_sign_in.h"
#include "unattended/device_identity.h"
#include "unattended/encoding.h"
#include "unattended/transcript.h"

using namespace corvane;
using namespace corvane::unattended;
using corvane::testing::runTask;
using J = nlohmann::ordered_json;

namespace {

const QStringList kAll{"screen.view",   "input.control",   "chat",           "files.send",
                       "files.receive", "clipboard.write", "clipboard.read", "audio.listen"};

TrustedDevice trusted(const QString& id, const DeviceIdentity& identity, QStringList capabilities) {
    return {id,
            "123456789",
            "Laptop",
            identity.publicKeyBase64(),
            std::move(capabilities),
            QDateTime::currentDateTimeUtc(),
            false};
}

}  // namespace

TEST(DecideUnattended, OffersMethodsAndGrantsWhatIsAllowed) {
    const DeviceIdentity key = DeviceIdentity::generate();
    UnattendedPolicy policy;
    policy.enabled = true;
    policy.grants.push_back(trusted("dev", key, {"screen.view", "input.control", "chat"}));
    policy.password = std::make_shared<const PasswordHash>();
    policy.passwordCapabilities = {"screen.view", "files.send"};
    struct Case {
        const char* what;
        QString controller;
        QStringList requested, offered;
        bool advertised;
        UnattendedDecision expected;
    };
    const std::vector<Case> cases{
        {"trusted device with a password",
         "dev",
         kAll,
         kAll,
         true,
         {true, {"device-key", "password"}, {"screen.view", "input.control", "chat", "files.send"}}},
        {"password only", "other", kAll, kAll, true, {true, {"password"}, {"screen.view", "files.send"}}},
        {"only what is offered", "other", kAll, {"screen.view"}, true, {true, {"password"}, {"screen.view"}}},
        {"only what is requested",
         "dev",
         {"chat", "audio.listen"},
         kAll,
         true,
         {true, {"device-key", "password"}, {"chat"}}},
        {"not advertised", "dev", kAll, kAll, false, {}},
    };
    for (const Case& c : cases) {
        const UnattendedDecision d =
            decideUnattended(policy, c.controller, c.requested, c.offered, c.advertised);
        EXPECT_EQ(d.ok, c.expected.ok) << c.what;
        EXPECT_EQ(d.methods, c.expected.methods) << c.what;
        EXPECT_EQ(d.capabilities, c.expected.capabilities) << c.what;
    }
    UnattendedPolicy paused = policy;
    paused.paused = true;
    EXPECT_FALSE(decideUnattended(paused, "dev", kAll, kAll, true).ok);
    UnattendedPolicy off = policy;
    off.enabled = false;
    EXPECT_FALSE(decideUnattended(off, "dev", kAll, kAll, true).ok);
    UnattendedPolicy devicesOnly = policy;
    devicesOnly.password.reset();
    devicesOnly.grants.front().capabilities << "audio.listen";
    EXPECT_FALSE(decideUnattended(devicesOnly, "other", kAll, kAll, true).ok);
    EXPECT_FALSE(
        decideUnattended(devicesOnly, "dev", kAll, kAll, true).capabilities.contains("audio.listen"));
}

TEST(PreAuthAdmits, OnlySignInAndKeepAliveMessages) {
    for (const char* type : {"auth.response", "auth.code.response", "stop", "heartbeat"}) {
        EXPECT_TRUE(preAuthAdmits(type)) << type;
    }
    for (const char* type :
         {"hello", "features", "input", "chat", "clipboard", "auth.challenge", "file.offer", ""}) {
        EXPECT_FALSE(preAuthAdmits(type)) << type;
    }
}

TEST(AuthExchange, MessagesCarryOnlyTheirFields) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const HostAuthSession session("ctl", {"device-key", "password"}, "unattended", "s1", now, "Ctl");
    EXPECT_EQ(session.nonce.size(), 43);
    EXPECT_EQ(session.challenge().dump(), J({{"v", 1},
                                             {"type", "auth.challenge"},
                                             {"nonce", session.nonce.toStdString()},
                                             {"purpose", "unattended"},
                                             {"methods", {"device-key", "password"}}})
                                              .dump());
    EXPECT_EQ(session.codeRequest().dump(), J({{"v", 1},
                                               {"type", "auth.code"},
                                               {"nonce", session.nonce.toStdString()},
                                               {"digits", 6},
                                               {"expiresInSeconds", 60}})
                                                .dump());
    EXPECT_FALSE(session.expired(now.addMSecs(29999)));
    EXPECT_TRUE(session.expired(now.addSecs(30)));
    AuthOutcome ok{true};
    ok.key = "device:ctl";
    ok.capabilities = {"chat"};
    EXPECT_EQ(ok.message("n").dump(), R"({"v":1,"type":"auth.result","nonce":"n","ok":true})");
    EXPECT_EQ(
        AuthOutcome::lockedOut(900).message("n").dump(),
        R"({"v":1,"type":"auth.result","nonce":"n","ok":false,"reason":"locked_out","retryAfterSeconds":900})");
    AuthOutcome bad = AuthOutcome::failure("bad_credentials");
    bad.remaining = 1;
    EXPECT_EQ(
        bad.message("n").dump(),
        R"({"v":1,"type":"auth.result","nonce":"n","ok":false,"reason":"bad_credentials","remaining":1})");
    EXPECT_EQ(authUnsupported("n", "declined").dump(),
              R"({"v":1,"type":"auth.unsupported","nonce":"n","reason":"declined"})");
    EXPECT_THROW(authUnsupported("n", "bored"), std::invalid_argument);
    EXPECT_TRUE(offersCodeFactor(J::parse(R"({"factors":["x","totp"]})")));
    EXPECT_FALSE(offersCodeFactor(J::parse(R"({"factors":"totp"})")));
    EXPECT_FALSE(offersCodeFactor(J::object()));
}

TEST(AuthTexts, SpeakOfMinutesAndAttempts) {
    EXPECT_EQ(describeAuthFailure("locked_out", 61),
              QStringLiteral("Locked out after too many failed attempts. Try again in 2 minutes."));
    EXPECT_EQ(describeAuthFailure("locked_out", 60),
              QStringLiteral("Locked out after too many failed attempts. Try again in 1 minute."));
    EXPECT_EQ(describeAuthFailure("locked_out", 0),
              QStringLiteral("Locked out after too many failed attempts. Try again in 1 minute."));
    EXPECT_EQ(describeAuthFailure("locked_out", std::nullopt),
              QStringLiteral("Locked out after too many failed attempts. Try again in 15 minutes."));
    EXPECT_EQ(describeAuthFailure("weird", std::nullopt),
              QStringLiteral("Unattended authentication failed."));
    EXPECT_EQ(wrongPasswordMessage(1),
              QStringLiteral("Wrong password. 1 attempt left before a 15-minute lockout. "
                             "Failed attempts count for 5 minutes."));
    EXPECT_EQ(wrongCodeMessage(3), QStringLiteral("Wrong code. 3 attempts left before a 15-minute lockout."));
    EXPECT_EQ(
        describeEnrollDecline("declined", "Ana"),
        QStringLiteral("The person at Ana declined to let this computer trust it. Nothing was stored."));
    EXPECT_EQ(describeEnrollDecline("other", "Ana"),
              QStringLiteral("Ana did not agree to be trusted. Nothing was stored."));
}

namespace {

// A host's authenticator over a policy with one trusted device and a cheap password.
class Authenticator : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::testing::ensureCoreApplication(); }

    void SetUp() override {
        policy.enabled = true;
        policy.grants.push_back(trusted("trusted", device, {"screen.view", "chat"}));
        PasswordHash hash;
        hash.params = {8, 1, 1};
        hash.salt = QByteArray(16, 's');
        hash.hash = argon2idDigestNow(kPassword, hash.salt, hash.params);
        hash.id = "pw-id-0123456789";
        policy.password = std::make_shared<const PasswordHash>(hash);
        policy.passwordCapabilities = {"screen.view"};
    }

    std::shared_ptr<HostAuthSession> challenge(const QString& controller,
                                               QStringList methods = {"device-key", "password"}) {
        return std::make_shared<HostAuthSession>(controller, methods, "unattended", "s1", now, "Name");
    }
    QString transcriptFor(const HostAuthSession& s) const {
        return authTranscript(s.controllerDeviceId, "CF", "host", "HF", s.nonce, s.purpose, s.sessionId);
    }
    J keyAnswer(const HostAuthSession& s, const DeviceIdentity& identity, const QString& signedText) const {
        return deviceKeyResponse(identity, s.nonce, signedText, s.purpose);
    }
    J passwordAnswer(const HostAuthSession& s, J password) const {
        return {{"v", 1},
                {"type", "auth.response"},
                {"nonce", s.nonce.toStdString()},
                {"method", "password"},
                {"password", password},
                {"factors", {"totp"}}};
    }
    std::optional<AuthOutcome> verify(std::shared_ptr<HostAuthSession> s, J response,
                                      std::optional<QString> t) {
        return runTask(auth.verify(std::move(s), std::move(response), std::move(t)));
    }

    const QString kPassword = QStringLiteral("the right password");
    DeviceIdentity device = DeviceIdentity::generate();
    UnattendedPolicy policy;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    int lockoutSaves = 0, codeSaves = 0, policySaves = 0;
    // Runs once inside the next lock-out save, while a sign-in is still being checked.
    std::function<void()> duringLockoutSave;
    UnattendedAuthenticator auth{[this]() -> const UnattendedPolicy& { return policy; },
                                 [this] { return now; },
                                 [this]() -> QCoro::Task<> {
                                     ++lockoutSaves;
                                     if (duringLockoutSave) {
                                         std::exchange(duringLockoutSave, nullptr)();
                                     }
                                     co_return;
                                 },
                                 [this]() -> QCoro::Task<> {
                                     ++codeSaves;
                                     co_return;
                                 },
                                 [this]() -> QCoro::Task<> {
                                     ++policySaves;
                                     co_return;
                                 }};
};

}  // namespace

TEST_F(Authenticator, DeviceKeySignsInOnlyWithThePinnedKeyOverThisTranscript) {
    struct Case {
        const char* what;
        QString controller;
        bool otherKey;
        bool otherTranscript;
        std::optional<QString> reason;  // none: ok
    };
    const std::vector<Case> cases{
        {"right key, right transcript", "trusted", false, false, std::nullopt},
        {"another connection's transcript", "trusted", false, true, "bad_credentials"},
        {"a different key", "trusted", true, false, "not_trusted"},
        {"no grant", "stranger", false, false, "not_trusted"},
    };
    for (const Case& c : cases) {
        auto s = challenge(c.controller);
        const DeviceIdentity signer = c.otherKey ? DeviceIdentity::generate() : device;
        QString signedText = transcriptFor(*s);
        if (c.otherTranscript) {
            signedText = authTranscript(s->controllerDeviceId, "CF", "host", "OTHER", s->nonce, s->purpose,
                                        s->sessionId);
        }
        const auto outcome = verify(s, keyAnswer(*s, signer, signedText), transcriptFor(*s));
        ASSERT_TRUE(outcome) << c.what;
        EXPECT_EQ(outcome->ok, !c.reason) << c.what;
        EXPECT_EQ(outcome->reason, c.reason) << c.what;
        if (!c.reason) {
            EXPECT_EQ(outcome->key, QStringLiteral("device:trusted"));
            EXPECT_EQ(outcome->capabilities, (QStringList{"screen.view", "chat"}));
        }
    }
    EXPECT_EQ(lockoutSaves, 0);  // device keys are never counted
    EXPECT_EQ(auth.lockout.remaining("trusted", now), 5);
}

TEST_F(Authenticator, TakesOneAnswerWithTheRightNonceInTime) {
    auto s = challenge("trusted");
    J wrongNonce = keyAnswer(*s, device, transcriptFor(*s));
    wrongNonce["nonce"] = newNonce().toStdString();
    EXPECT_EQ(verify(s, wrongNonce, transcriptFor(*s)), std::nullopt);
    EXPECT_FALSE(s->answered);
    EXPECT_TRUE(verify(s, keyAnswer(*s, device, transcriptFor(*s)), transcriptFor(*s))->ok);
    EXPECT_EQ(verify(s, keyAnswer(*s, device, transcriptFor(*s)), transcriptFor(*s)), std::nullopt);

    auto late = challenge("trusted");
    now = now.addSecs(30);
    EXPECT_EQ(verify(late, keyAnswer(*late, device, transcriptFor(*late)), transcriptFor(*late))->reason,
              QStringLiteral("timeout"));
    auto noTranscript = challenge("trusted");
    EXPECT_EQ(verify(noTranscript, keyAnswer(*noTranscript, device, "x"), std::nullopt)->reason,
              QStringLiteral("unsupported"));
    auto notOffered = challenge("trusted", {"device-key"});
    EXPECT_EQ(verify(notOffered, passwordAnswer(*notOffered, kPassword.toStdString()), "t")->reason,
              QStringLiteral("unsupported"));
}

TEST_F(Authenticator, WrongPasswordsCountAndLockTheController) {
    for (int attempt = 1; attempt <= 5; ++attempt) {
        auto s = challenge("guesser");
        const auto outcome = verify(s, passwordAnswer(*s, "wrong password"), "t");
        if (attempt < 5) {
            EXPECT_EQ(outcome->reason, QStringLiteral("bad_credentials"));
            EXPECT_EQ(outcome->remaining, 5 - attempt);
        } else {
            EXPECT_EQ(outcome->reason, QStringLiteral("locked_out"));
            EXPECT_EQ(outcome->retryAfterSeconds, 900);
        }
    }
    EXPECT_EQ(lockoutSaves, 5);
    EXPECT_TRUE(auth.methodsFor("guesser", {"password"}).isEmpty());
    auto locked = challenge("guesser");
    EXPECT_EQ(verify(locked, passwordAnswer(*locked, kPassword.toStdString()), "t")->reason,
              QStringLiteral("locked_out"));
    // A trusted device still signs in.
    auto s = challenge("trusted");
    EXPECT_TRUE(verify(s, keyAnswer(*s, device, transcriptFor(*s)), transcriptFor(*s))->ok);
    // Values that are no password count as wrong.
    auto number = challenge("other");
    EXPECT_EQ(verify(number, passwordAnswer(*number, 12345), "t")->remaining, 4);
}

TEST_F(Authenticator, RightPasswordGrantsThePasswordCapabilitiesUnlessReplaced) {
    auto s = challenge("ctl");
    const auto outcome = verify(s, passwordAnswer(*s, kPassword.toStdString()), "t");
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(outcome->key, QStringLiteral("password:pw-id-0123456789"));
    EXPECT_EQ(outcome->capabilities, QStringList{"screen.view"});

    // The password is replaced while it is being checked.
    auto replaced = challenge("ctl");
    duringLockoutSave = [this] { policy.password = std::make_shared<const PasswordHash>(*policy.password); };
    EXPECT_EQ(verify(replaced, passwordAnswer(*replaced, kPassword.toStdString()), "t")->reason,
              QStringLiteral("bad_credentials"));
}

TEST_F(Authenticator, GlobalLockLeavesPasswordOutButDeviceKeysIn) {
    auth.lockout = LockoutState::failClosed(now);
    EXPECT_EQ(auth.methodsFor("trusted", {"device-key", "password"}), QStringList{"device-key"});
    auto offered = challenge("trusted");
    EXPECT_EQ(verify(offered, passwordAnswer(*offered, kPassword.toStdString()), "t")->retryAfterSeconds,
              900);
    auto keyed = challenge("trusted");
    EXPECT_TRUE(verify(keyed, keyAnswer(*keyed, device, transcriptFor(*keyed)), transcriptFor(*keyed))->ok);
}

TEST_F(Authenticator, CodesAreAcceptedOnceAndCounted) {
    const QByteArray secret = QByteArray("12345678901234567890");
    policy.totp = std::make_shared<TotpConfig>(TotpConfig{base32Encode(secret), now, std::nullopt});
    const auto requested = [&] {
        auto s = challenge("ctl");
        s->codeRequested = true;
        s->codeDeadline = now.addSecs(60);
        AuthOutcome first{true};
        first.key = "password:x";
        s->pending = first;
        return s;
    };
    const J code = Totp::code(secret, Totp::stepAt(now)).toStdString();
    auto s = requested();
    const auto outcome = runTask(auth.verifyCode(s, code));
    EXPECT_EQ(outcome->key, QStringLiteral("password:x"));
    EXPECT_EQ(policy.totp->lastStep, Totp::stepAt(now));
    EXPECT_EQ(policySaves, 1);
    EXPECT_EQ(runTask(auth.verifyCode(s, code)), std::nullopt);  // one code per challenge
    auto again = requested();
    const auto reused = runTask(auth.verifyCode(again, code));
    EXPECT_EQ(reused->reason, QStringLiteral("bad_credentials"));
    EXPECT_EQ(reused->remaining, 4);
    auto late = requested();
    now = now.addSecs(60);
    EXPECT_EQ(runTask(auth.verifyCode(late, code))->reason, QStringLiteral("timeout"));
    auto notRequested = challenge("ctl");
    EXPECT_EQ(runTask(auth.verifyCode(notRequested, code)), std::nullopt);
}

TEST(ControllerSignIn, TakesOnlyNewWellFormedChallenges) {
    ControllerSignIn c;
    const std::string nonce = newNonce().toStdString();
    const J good{{"v", 1},
                 {"type", "auth.challenge"},
                 {"nonce", nonce},
                 {"purpose", "unattended"},
                 {"methods", {"password"}}};
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, J>>{{"nonce", base64UrlNoPad(QByteArray(31, 'n')).toStdString()},
                                                {"methods", "password"},
                                                {"purpose", "admin"}}) {
        J bad = good;
        bad[key] = value;
        EXPECT_EQ(c.takeChallenge(bad), std::nullopt) << key;
    }
    EXPECT_TRUE(c.seenChallenges.isEmpty());
    EXPECT_TRUE(c.takeChallenge(good).has_value());
    EXPECT_EQ(c.takeChallenge(good), std::nullopt);
}

TEST(ControllerSignIn, AnswersWithTheKeyElseAsksForThePassword) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const Challenge both{newNonce(), "unattended", {"device-key", "password"}};
    ControllerSignIn keyed;
    keyed.newSession(true);
    EXPECT_TRUE(keyed.wantsKey(both, true, true));
    EXPECT_EQ(keyed.unattendedChallenge(both, true, true, J{{"type", "auth.response"}}, now)->at("type"),
              "auth.response");
    EXPECT_EQ(keyed.state, ControllerAuthState::Authenticating);

    ControllerSignIn noTranscript;
    noTranscript.newSession(true);
    EXPECT_EQ(noTranscript.unattendedChallenge(both, true, true, std::nullopt, now), std::nullopt);
    EXPECT_EQ(noTranscript.state, ControllerAuthState::PasswordRequired);
    EXPECT_EQ(noTranscript.passwordDeadline, now.addSecs(30));
    EXPECT_THROW(noTranscript.submitPassword(""), StateError);
    EXPECT_THROW(noTranscript.submitPassword(QString(1025, 'p')), StateError);
    const J sent = noTranscript.submitPassword(QString(1024, 'p'));
    EXPECT_EQ(sent["method"], "password");
    EXPECT_EQ(sent["factors"], J::array({"totp"}));
    EXPECT_THROW(noTranscript.submitPassword("again"), StateError);

    ControllerSignIn notAsked;
    EXPECT_EQ(notAsked.unattendedChallenge(both, true, false, std::nullopt, now)->at("reason"),
              "not_requested");
    ControllerSignIn notPending;
    EXPECT_EQ(notPending.unattendedChallenge(both, true, true, std::nullopt, now)->at("reason"),
              "unavailable");
    ControllerSignIn nothing;
    nothing.newSession(true);
    const Challenge keyOnly{newNonce(), "unattended", {"device-key"}};
    EXPECT_EQ(nothing.unattendedChallenge(keyOnly, true, true, std::nullopt, now)->at("reason"),
              "unavailable");
    EXPECT_EQ(nothing.state, ControllerAuthState::Unsupported);
}

TEST(ControllerSignIn, FollowsTheCodeRequestAndTheVerdict) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto authenticating = [&] {
        ControllerSignIn c;
        c.newSession(true);
        const Challenge ch{newNonce(), "unattended", {"password"}};
        c.unattendedChallenge(ch, true, true, std::nullopt, now);
        c.submitPassword("a password");
        return c;
    };
    const auto codeMessage = [](const ControllerSignIn& c, J digits, J expires) {
        return J{{"v", 1},
                 {"type", "auth.code"},
                 {"nonce", c.authNonce->toStdString()},
                 {"digits", digits},
                 {"expiresInSeconds", expires}};
    };
    struct Lifetime {
        J expires;
        int seconds;
    };
    for (const Lifetime& l : std::vector<Lifetime>{{120, 120}, {0, 60}, {301, 60}, {"90", 60}, {300, 300}}) {
        ControllerSignIn c = authenticating();
        ASSERT_TRUE(c.codeRequest(codeMessage(c, 6, l.expires), now)) << l.expires.dump();
        EXPECT_EQ(c.codeDeadline, now.addSecs(l.seconds)) << l.expires.dump();
    }
    ControllerSignIn eight = authenticating();
    EXPECT_FALSE(eight.codeRequest(codeMessage(eight, 8, 60), now));

    ControllerSignIn c = authenticating();
    c.codeRequest(codeMessage(c, 6, 60), now);
    EXPECT_THROW(c.submitCode("12345"), StateError);
    EXPECT_EQ(c.submitCode(" 123 456 ")["code"], "123456");
    EXPECT_FALSE(c.codeRequest(codeMessage(c, 6, 60), now));  // one code per session
    const J wrong{{"nonce", c.authNonce->toStdString()},
                  {"ok", false},
                  {"reason", "bad_credentials"},
                  {"remaining", 3}};
    EXPECT_TRUE(c.result(wrong, "Host").taken);
    EXPECT_EQ(c.status, wrongCodeMessage(3));
    EXPECT_EQ(c.state, ControllerAuthState::Failed);

    ControllerSignIn ok = authenticating();
    const J yes{{"nonce", ok.authNonce->toStdString()}, {"ok", true}};
    EXPECT_TRUE(ok.result(J{{"nonce", "other"}, {"ok", true}}, "Host").taken == false);
    EXPECT_TRUE(ok.result(yes, "Host").authenticated);
    EXPECT_EQ(ok.state, ControllerAuthState::Authenticated);
    EXPECT_FALSE(ok.result(yes, "Host").taken);  // only while authenticating

    ControllerSignIn password = authenticating();
    const J badPassword{{"nonce", password.authNonce->toStdString()},
                        {"ok", false},
                        {"reason", "bad_credentials"},
                        {"remaining", 1}};
    password.result(badPassword, "Host");
    EXPECT_EQ(password.status, wrongPasswordMessage(1));
    // The session's end that follows keeps the count of attempts as its line.
    EXPECT_EQ(password.sessionEnded("authentication_failed"), wrongPasswordMessage(1));
    EXPECT_EQ(password.status, wrongPasswordMessage(1));
    // An end during the sign-in is its failure; an end after a sign-in has no line of its own.
    ControllerSignIn cut = authenticating();
    EXPECT_EQ(cut.sessionEnded("authentication_failed"), QStringLiteral("Unattended authentication failed"));
    EXPECT_EQ(ok.sessionEnded("controller_stopped"), std::nullopt);
    EXPECT_EQ(ok.state, ControllerAuthState::None);
}

TEST(ControllerSignIn, RemembersALockOutOfAtMost900Seconds) {
    struct Case {
        J retry;
        int seconds;
    };
    for (const Case& c :
         std::vector<Case>{{120.2, 121}, {J(), 900}, {0, 900}, {-5, 900}, {86400, 900}, {"60", 900}}) {
        ControllerSignIn s;
        s.newSession(true);
        s.unattendedChallenge({newNonce(), "unattended", {"password"}}, true, true, std::nullopt,
                              QDateTime::currentDateTimeUtc());
        J locked{{"nonce", s.authNonce->toStdString()}, {"ok", false}, {"reason", "locked_out"}};
        if (!c.retry.is_null()) {
            locked["retryAfterSeconds"] = c.retry;
        }
        const auto verdict = s.result(locked, "Host");
        EXPECT_EQ(verdict.lockSeconds, c.seconds) << c.retry.dump();
        EXPECT_EQ(s.state, ControllerAuthState::LockedOut);
    }
}

TEST(ControllerSignIn, AnswersEnrolmentOnlyForItsSession) {
    const DeviceIdentity identity = DeviceIdentity::generate();
    const Challenge enroll{newNonce(), "enroll", {"device-key"}};
    ControllerSignIn c;
    EXPECT_EQ(c.enrollChallenge(enroll, /*unattended=*/true, "s1", &identity, "Host")->at("reason"),
              "unavailable");
    EXPECT_EQ(c.enrollChallenge(enroll, false, "s1", nullptr, "Host")->at("reason"), "unavailable");
    EXPECT_EQ(c.enrollChallenge(enroll, false, "s1", &identity, "Host"), std::nullopt);
    EXPECT_EQ(c.enrollRequest->fingerprint, identity.fingerprint());
    EXPECT_EQ(c.answerEnroll(false, "s1", std::nullopt)->at("reason"), "declined");
    EXPECT_EQ(c.trustNotice, QStringLiteral("You declined to let Host trust this device."));
    c.enrollChallenge({newNonce(), "enroll", {"device-key"}}, false, "s1", &identity, "Host");
    EXPECT_EQ(c.answerEnroll(true, "s2", J::object()), std::nullopt);  // another session now
    c.enrollChallenge({newNonce(), "enroll", {"device-key"}}, false, "s1", &identity, "Host");
    const QString nonce = c.enrollRequest->nonce;
    EXPECT_TRUE(c.answerEnroll(true, "s1", J{{"type", "auth.response"}}).has_value());
    EXPECT_EQ(c.enrollNonce, nonce);
    EXPECT_TRUE(c.result(J{{"nonce", nonce.toStdString()}, {"ok", true}}, "Host").enrollment);
    EXPECT_EQ(c.trustNotice, QStringLiteral("Host now trusts this device for unattended access."));
}
