// The pure rules of accounts: reading the service's answers, the stored account, what a person
// types, and the sentences chosen for sign-in failures.
#include <gtest/gtest.h>

#include "account/account_input.h"
#include "account/account_model.h"
#include "account/account_texts.h"
#include "corvane/testing/print_qstring.h"
#include "wire/endpoints.h"

using namespace corvane;
using Json = nlohmann::ordered_json;

namespace {

ApiError errorOf(int status, const char* code, Json body = Json::object(), std::optional<int> retryAfter = {},
                 std::optional<QString> cause = {}, QString message = QStringLiteral("from the service")) {
    return ApiError(status, QString::fromLatin1(code), message, body, retryAfter, cause);
}

}  // namespace

TEST(AuthConfig, ReadsModeAndCodeRulesWithSafeDefaults) {
    struct Case {
        Json answer;
        AccountsMode mode;
        int length;
        int lifetime;
    };
    const Case cases[] = {
        {{{"accounts", "optional"}, {"codeLength", 8}, {"codeTTLSeconds", 300}},
         AccountsMode::Optional,
         8,
         300},
        {{{"accounts", "required"}, {"codeLength", 4}, {"codeTTLSeconds", 1}}, AccountsMode::Required, 4, 1},
        {{{"accounts", "Required"}, {"codeLength", 3}, {"codeTTLSeconds", 0}}, AccountsMode::Off, 6, 600},
        {{{"accounts", true}, {"codeLength", 13}, {"codeTTLSeconds", -5}}, AccountsMode::Off, 6, 600},
        {{{"codeLength", 6.5}, {"codeTTLSeconds", "60"}}, AccountsMode::Off, 6, 600},
        {Json::array({"optional"}), AccountsMode::Off, 6, 600},
        {Json("optional"), AccountsMode::Off, 6, 600},
    };
    for (const Case& c : cases) {
        const AuthConfig config = parseAuthConfig(c.answer);
        EXPECT_EQ(config.accounts, c.mode) << c.answer.dump();
        EXPECT_EQ(config.codeLength, c.length) << c.answer.dump();
        EXPECT_EQ(config.codeLifetimeSeconds, c.lifetime) << c.answer.dump();
    }
}

TEST(AccountAnswers, DevicesAreReadEntryByEntry) {
    const Json me = {
        {"account", {{"accountId", "a-1"}, {"email", "ana@example.org"}}},
        {"devices",
         Json::array(
             {{{"deviceId", "d-1"},
               {"publicId", "123456789"},
               {"name", "Front\u202E gpj.exe\n"},
               {"platform", "linux"},
               {"status", "offline"},
               {"lastSeen", "2024-03-05T10:00:00Z"},
               {"wol", true}},
              {{"deviceId", "d-2"}, {"publicId", 5}, {"status", "offline"}, {"lastSeen", ""}, {"wol", 1}},
              {{"deviceId", ""}},
              "d-3",
              {{"name", "no id"}}})},
        {"twoStep", {{"enabled", true}}}};
    const auto parsed = parseMe(me);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->account, (AccountInfo{"a-1", "ana@example.org"}));
    ASSERT_TRUE(parsed->devices);
    ASSERT_EQ(parsed->devices->size(), 2);
    const AccountDevice& first = parsed->devices->at(0);
    EXPECT_EQ(first.publicId, "123456789");
    EXPECT_EQ(first.name, "Front gpj.exe");  // shown to a person: no direction override, no break
    EXPECT_EQ(first.lastSeen, QStringLiteral("2024-03-05T10:00:00Z"));
    EXPECT_TRUE(first.wakeable());
    const AccountDevice& second = parsed->devices->at(1);
    EXPECT_EQ(second.publicId, "");  // not a text
    EXPECT_EQ(second.lastSeen, std::nullopt);
    EXPECT_FALSE(second.wol);  // only the JSON value true counts
    EXPECT_FALSE(second.wakeable());
    EXPECT_EQ(twoStepEnabledOf(me), true);

    EXPECT_FALSE(parseMe({{"account", {{"accountId", "a-1"}, {"email", ""}}}}));
    EXPECT_FALSE(parseMe(Json::array()));
    const auto withoutList = parseMe({{"account", {{"accountId", "a"}, {"email", "e@x.io"}}}});
    ASSERT_TRUE(withoutList);
    EXPECT_FALSE(withoutList->devices);
    EXPECT_EQ(twoStepEnabledOf({{"twoStep", {{"enabled", "yes"}}}}), std::nullopt);
}

TEST(AccountAnswers, CodeChallengesNeedAnIdAndWaitSixtySecondsByDefault) {
    struct Case {
        Json answer;
        std::optional<int> wait;  // none: unusable
    };
    const Case cases[] = {
        {{{"challengeId", "c1"}, {"resendAfterSeconds", 30}}, 30},
        {{{"challengeId", "c1"}, {"resendAfterSeconds", 0}}, 0},
        {{{"challengeId", "c1"}}, 60},
        {{{"challengeId", "c1"}, {"resendAfterSeconds", -1}}, 60},
        {{{"challengeId", "c1"}, {"resendAfterSeconds", 1.5}}, 60},
        {{{"challengeId", "c1"}, {"resendAfterSeconds", 9007199254740991LL}}, 86400},
        {{{"challengeId", ""}, {"resendAfterSeconds", 30}}, std::nullopt},
        {{{"resendAfterSeconds", 30}}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto challenge = parseCodeChallenge(c.answer);
        EXPECT_EQ(challenge ? std::optional<int>(challenge->resendAfterSeconds) : std::nullopt, c.wait)
            << c.answer.dump();
    }
    EXPECT_EQ(rateLimitWait(errorOf(429, "RATE_LIMITED", {}, 12)), 12);
    EXPECT_EQ(rateLimitWait(errorOf(429, "RATE_LIMITED", {}, 0)), std::nullopt);
    EXPECT_EQ(rateLimitWait(errorOf(429, "OTHER", {}, 12)), std::nullopt);
}

TEST(AccountAnswers, DeletionNeedsTheValueTrue) {
    EXPECT_EQ(parseAccountDeletion({{"deleted", true}, {"devices", 3}}), 3);
    EXPECT_EQ(parseAccountDeletion({{"deleted", true}, {"devices", -1}}), 0);
    EXPECT_EQ(parseAccountDeletion({{"deleted", true}}), 0);
    EXPECT_EQ(parseAccountDeletion({{"deleted", "true"}, {"devices", 3}}), std::nullopt);
    EXPECT_EQ(parseAccountDeletion(Json::object()), std::nullopt);
}

TEST(StoredAccount, RoundTripsAndRefusesAnythingUnusable) {
    EXPECT_EQ(accountStorageKey("https://api.example.org"), "account:https://api.example.org");
    const QString stored = encodeStoredAccount("tok", AccountInfo{"a-1", "ana@example.org"});
    const auto decoded = decodeStoredAccount(stored);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->accountToken, "tok");
    EXPECT_EQ(decoded->info, (AccountInfo{"a-1", "ana@example.org"}));

    const std::optional<QString> unusable[] = {
        std::nullopt,
        QString(),
        QStringLiteral("{}"),
        QStringLiteral("not json"),
        QStringLiteral("[\"tok\"]"),
        QStringLiteral(R"({"accountToken":"","accountId":"a","email":"e@x.io"})"),
        QStringLiteral(R"({"accountToken":7,"accountId":"a","email":"e@x.io"})"),
        QStringLiteral(R"({"accountToken":"tok","accountId":"a"})"),
    };
    for (const auto& value : unusable) {
        EXPECT_FALSE(decodeStoredAccount(value)) << value.value_or("(none)").toStdString();
    }
}

TEST(EmailInput, IsTrimmedLowerCasedAndCheckedLocally) {
    EXPECT_EQ(normalizeEmail("  Ana.Lee@Example.ORG \t"), "ana.lee@example.org");
    const QString longLocal = QString(243, QLatin1Char('a'));  // 243 + "@example.org" = 255 bytes
    struct Case {
        QString email;
        bool valid;
    };
    const Case cases[] = {
        {"ana@example.org", true},
        {"a@b.c", true},
        {QString(242, QLatin1Char('a')) + "@example.org", true},  // 254 bytes
        {longLocal + "@example.org", false},
        {QStringLiteral(u"é") + QString(241, QLatin1Char('a')) + "@example.org", false},  // 255 UTF-8 bytes
        {"", false},
        {"ana@example", false},
        {"@example.org", false},
        {"ana@@example.org", false},
        {"ana@one@example.org", false},
        {"ana.lee@example", false},
        {"ana lee@example.org", false},
        {"ana\x07@example.org", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(validEmail(c.email), c.valid) << c.email.toStdString();
    }
}

TEST(TwoStepInput, AcceptsCodesAsPeopleTypeThem) {
    struct Case {
        QString typed;
        std::optional<QString> code;
    };
    const Case cases[] = {
        {" 123 456 ", "123456"},        {"123-456", "123456"},        {"1 2-3 4-5 6", "123456"},
        {"abcd-efgh-jk", "ABCDEFGHJK"}, {"23456789AB", "23456789AB"}, {"12345", std::nullopt},
        {"1234567", std::nullopt},      {"ABCDEFGH0K", std::nullopt},  // zero
        {"ABCDEFGH1K", std::nullopt},                                  // one
        {"ABCDEFGHIK", std::nullopt},   {"ABCDEFGHLK", std::nullopt}, {"ABCDEFGHOK", std::nullopt},
        {"ABCDEFGHJ", std::nullopt},    {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(twoStepCode(c.typed), c.code) << c.typed.toStdString();
    }
}

TEST(AccountTexts, EachCodeHasItsSentence) {
    const QString support = supportEmail();
    struct Case {
        ApiError error;
        QString text;
    };
    const Case cases[] = {
        {errorOf(400, "INVALID_EMAIL"), "Enter a valid email address."},
        {errorOf(400, "OTP_INVALID"), "That code is not right."},
        {errorOf(410, "OTP_EXPIRED"), "This code has expired. Ask for a new one."},
        {errorOf(503, "MAIL_UNAVAILABLE"), "We could not send the code. Try again in a moment."},
        {errorOf(401, "SIGN_IN_REQUIRED"), "Sign in to continue."},
        {errorOf(409, "DEVICE_OTHER_ACCOUNT"), "This device belongs to another account."},
        {errorOf(429, "RATE_LIMITED", {}, 90, "otp_hourly"),
         "Too many codes were sent to this email address. Try again in 1 min 30 s."},
        {errorOf(503, "SERVICE_RESTARTING"), "The service is restarting. Try again in a moment."},
        {errorOf(503, "CAPACITY", {}, {}, {}, "Busy right now."), "Busy right now."},
        {errorOf(403, "ACCOUNT_SUSPENDED", {}, {}, {}, "Request failed (403)"),
         "This account is suspended. Write to " + support + "."},
        {errorOf(403, "ACCOUNT_SUSPENDED", {}, {}, {}, "Suspended for spam."), "Suspended for spam."},
        {errorOf(403, "SIGNUPS_CLOSED", {}, {}, {}, "  "), "New sign-ups are paused. Try again later."},
        {errorOf(403, "DEVICE_BLOCKED", {}, {}, {}, ""), "This desk is blocked. Write to " + support + "."},
        {errorOf(503, "SOMETHING_NEW"), "The service is restarting. Try again in a moment."},
        {errorOf(503, "TWO_STEP_UNAVAILABLE", {}, {}, {}, "Two-step is down."), "Two-step is down."},
        {errorOf(500, "INTERNAL", {}, {}, {}, "Oops."), "Oops."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(accountErrorText(c.error), c.text) << c.error.code->toStdString();
    }
}

TEST(AccountTexts, CodeLimitsNameTheWaitOnlyFromOneSecond) {
    struct Case {
        std::optional<QString> cause;
        std::optional<int> retryAfter;
        QString text;
    };
    const Case cases[] = {
        {"otp_resend", 45, "A code was sent a moment ago. You can ask for a new one in 45 s."},
        {"otp_resend", 0, "A code was sent a moment ago. Wait a minute before asking for a new one."},
        {"otp_hourly", std::nullopt, "Too many codes were sent to this email address. Try again later."},
        {"otp_address", 3600, "Too many sign-in codes were asked for from your network. Try again in 1 h."},
        {"otp_address", std::nullopt,
         "Too many sign-in codes were asked for from your network. Try again later."},
        {std::nullopt, 120, "Too many requests. Try again in 2 min."},
        {"pair_limit", std::nullopt, "Too many requests. Wait a few minutes before trying again."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codeLimitText(c.cause, c.retryAfter), c.text) << c.cause.value_or("-").toStdString();
    }
}

TEST(AccountTexts, AttemptsLeftComeFromTheErrorOrTheBody) {
    EXPECT_EQ(attemptsLeftOf(errorOf(400, "OTP_INVALID", {{"error", {{"attemptsLeft", 2}}}})), 2);
    EXPECT_EQ(attemptsLeftOf(errorOf(400, "OTP_INVALID", {{"error", {{"code", "x"}}}, {"attemptsLeft", 3}})),
              3);
    // The member inside "error" wins even when it is unusable.
    EXPECT_EQ(attemptsLeftOf(
                  errorOf(400, "OTP_INVALID", {{"error", {{"attemptsLeft", "2"}}}, {"attemptsLeft", 3}})),
              std::nullopt);
    EXPECT_EQ(attemptsLeftOf(errorOf(400, "OTP_INVALID", {{"attemptsLeft", -1}})), std::nullopt);
    EXPECT_EQ(attemptsLeftOf(errorOf(400, "OTP_EXPIRED", {{"attemptsLeft", 2}})), std::nullopt);
    EXPECT_EQ(attemptsLeftOf(ApiError(400, QStringLiteral("OTP_INVALID"), "x")), std::nullopt);

    EXPECT_EQ(attemptsLeftText(0), "Ask for a new one.");
    EXPECT_EQ(attemptsLeftText(1), "1 attempt left.");
    EXPECT_EQ(attemptsLeftText(2), "2 attempts left.");
}

TEST(AccountTexts, TwoStepChallengeAndItsFailures) {
    const auto required = [](Json challenge) {
        return errorOf(401, "TWO_STEP_REQUIRED", {{"error", {{"challengeId", challenge}}}});
    };
    EXPECT_EQ(twoStepChallengeOf(required("ch-1")), QStringLiteral("ch-1"));
    EXPECT_EQ(twoStepChallengeOf(required(std::string(64, 'c'))), QString(64, QLatin1Char('c')));
    EXPECT_EQ(twoStepChallengeOf(required(std::string(65, 'c'))), std::nullopt);
    EXPECT_EQ(twoStepChallengeOf(required("")), std::nullopt);
    EXPECT_EQ(twoStepChallengeOf(required(7)), std::nullopt);

    const auto invalid = [](Json left) {
        return errorOf(400, "TWO_STEP_INVALID", {{"error", {{"attemptsLeft", left}}}});
    };
    struct Case {
        ApiError error;
        bool spent;
        QString text;
    };
    const Case cases[] = {
        {invalid(0), true, "That code is not right. Start again."},
        {invalid(3), false, "That code is not right. 3 attempts left."},
        {invalid(1), false, "That code is not right. 1 attempt left."},
        {invalid("0"), false, "That code is not right."},
        {errorOf(410, "TWO_STEP_EXPIRED"), true,
         "This sign-in has expired. Start again with a new email code."},
        {errorOf(429, "RATE_LIMITED", {}, 600, "two_step_locked"), false,
         "Too many wrong codes. Try again in 10 min."},
        {errorOf(429, "RATE_LIMITED", {}, std::nullopt, "two_step_locked"), false,
         "Too many wrong codes. Try again later."},
        {errorOf(429, "RATE_LIMITED", {}, 30, "otp_resend"), false,
         "A code was sent a moment ago. You can ask for a new one in 30 s."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(twoStepSpent(c.error), c.spent) << c.text.toStdString();
        EXPECT_EQ(twoStepErrorText(c.error), c.text);
    }
}

TEST(AccountTexts, DeletionSentencesAndPlatforms) {
    EXPECT_EQ(deleteSendNote("ana@example.org"), "We will email a code to ana@example.org to confirm.");
    EXPECT_EQ(deleteIntroText("ana@example.org"), "This deletes ana@example.org and cannot be undone.");
    EXPECT_EQ(accountDeletedNotice(), "Your account was deleted.");
    const std::pair<QString, QString> platforms[] = {
        {"linux", "Linux"},     {"MacOS", "macOS"},       {"windows", "Windows"},
        {"android", "Android"}, {"IOS", "iOS"},           {"web", "Browser"},
        {"browser", "Browser"}, {"", "Unknown platform"}, {"Haiku", "Haiku"},
    };
    for (const auto& [platform, label] : platforms) {
        EXPECT_EQ(platformLabel(platform), label);
    }
}
