// The sign-in view's rules: which step, the texts that follow the code length and lifetime, the
// emailed-code field's filter, and the resend countdown.
#include "ui/pages/sign_in_rules.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"

using namespace corvane::ui;

TEST(SignInRules, StepFollowsTheClient) {
    EXPECT_EQ(signInStep(false, false), SignInStep::Email);
    EXPECT_EQ(signInStep(false, true), SignInStep::Code);
    EXPECT_EQ(signInStep(true, true), SignInStep::TwoStep);
    EXPECT_EQ(signInStep(true, false), SignInStep::TwoStep);
}

TEST(SignInRules, TextsFollowCodeLengthAndLifetime) {
    EXPECT_EQ(
        emailStepExplanation(8),
        "Enter your email address and we will send you a 8-digit code. A new address gets a new account.");
    EXPECT_EQ(codeFieldLabel(8), "8-digit code");
    const struct {
        int lifetime;
        const char* ending;
    } lifetimes[] = {{600, "10 minutes."}, {60, "1 minute."}, {61, "2 minutes."}, {1, "1 minute."}};
    for (const auto& c : lifetimes) {
        EXPECT_EQ(codeStepExplanation(6, "a@b.example", c.lifetime),
                  QStringLiteral("We sent a 6-digit code to a@b.example. It expires in ") + c.ending)
            << c.lifetime;
    }
    // The address is the person's own text: markers in it are neither filled nor moved. The
    // deletion dialog shows the same sentence.
    for (const char* email : {"x%3@b.example", "%1%2%4@b.example", "a%%3@b.example"}) {
        EXPECT_EQ(codeStepExplanation(6, email, 600),
                  QStringLiteral("We sent a 6-digit code to ") + email + ". It expires in 10 minutes.")
            << email;
        EXPECT_EQ(resentNote(email), QStringLiteral("We sent a new code to ") + email + ".") << email;
    }
}

TEST(SignInRules, CodeFieldKeepsOnlyDigitsUpToTheLength) {
    const struct {
        const char* typed;
        int length;
        const char* kept;
    } cases[] = {
        {"123456", 6, "123456"},  {"123 456", 6, "123456"},       {"12a3-4b56", 6, "123456"},
        {"1234567", 6, "123456"}, {"1234 5678 9", 8, "12345678"}, {"abc", 6, ""},
        {"١٢٣", 6, ""},  // other scripts' digits are not the service's digits
    };
    for (const auto& c : cases)
        EXPECT_EQ(codeDigits(QString::fromUtf8(c.typed), c.length), c.kept) << c.typed;
}

TEST(SignInRules, VerifyNeedsChallengeAndFullCode) {
    const struct {
        bool verifying, challenge;
        const char* code;
        int length;
        bool can;
    } cases[] = {
        {false, true, "12345678", 8, true}, {false, true, "1234567", 8, false},
        {false, false, "123456", 6, false}, {true, true, "123456", 6, false},
        {false, true, "", 6, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(canVerify(c.verifying, c.challenge, c.code, c.length), c.can)
            << c.code << " " << c.verifying;
}

TEST(SignInRules, ResendCountsDownThenOffersANewCode) {
    const struct {
        int left;
        bool sending, verifying;
        const char* text;
        bool enabled;
    } cases[] = {
        {60, false, false, "Send a new code in 1 min", false},
        {59, false, false, "Send a new code in 59 s", false},
        {90, false, false, "Send a new code in 1 min 30 s", false},
        {1, false, false, "Send a new code in 1 s", false},
        {0, false, false, "Send a new code", true},
        {0, true, false, "Sending…", false},
        {0, false, true, "Send a new code", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resendText(c.left, c.sending), QString::fromUtf8(c.text)) << c.left;
        EXPECT_EQ(resendEnabled(c.left, c.sending, c.verifying), c.enabled) << c.left;
    }
    EXPECT_EQ(resentNote("a@b.example"), "We sent a new code to a@b.example.");
}
