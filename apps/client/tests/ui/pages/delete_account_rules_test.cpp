// The account deletion dialog's explanation and the rules of its buttons.
#include "ui/pages/delete_account_rules.h"

#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "ui/pages/sign_out_confirmation.h"

using namespace corvane::ui;

TEST(DeleteAccountRules, ARunningSessionIsNamedFirst) {
    EXPECT_EQ(deletionBullets(std::nullopt).size(), 3);
    const QStringList withPeer = deletionBullets(QStringLiteral("Front desk"));
    ASSERT_EQ(withPeer.size(), 4);
    EXPECT_EQ(withPeer.front(), "Your session with Front desk ends first.");
    EXPECT_EQ(withPeer.mid(1), deletionBullets(std::nullopt));
}

TEST(DeleteAccountRules, ACodeIsAskedForOnlyWhenNothingRunsAndNoWaitIsLeft) {
    const struct {
        DeleteDialogFlags flags;
        bool may;
    } cases[] = {
        {{}, true},
        {{.sending = true}, false},
        {{.deleting = true}, false},
        // Before the first code the service decides about a wait the client still remembers.
        {{.resendLeft = 30}, true},
        {{.codeSent = true, .resendLeft = 30}, false},
        {{.codeSent = true, .resendLeft = 0}, true},
        {{.codeSent = true, .sending = true}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maySendDeletionCode(c.flags), c.may)
            << c.flags.codeSent << c.flags.sending << c.flags.deleting << " " << c.flags.resendLeft;
    }
}

TEST(DeleteAccountRules, DeletingNeedsTheChallengeAndAWholeCode) {
    const DeleteDialogFlags sent{.codeSent = true};
    const struct {
        DeleteDialogFlags flags;
        bool hasChallenge;
        const char* code;
        bool can;
    } cases[] = {
        {sent, true, "123456", true},
        {sent, true, "12345", false},
        {sent, true, "", false},
        {sent, false, "123456", false},  // expired or spent: a new code first
        {{.codeSent = true, .sending = true}, true, "123456", false},
        {{.codeSent = true, .deleting = true}, true, "123456", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canDeleteAccount(c.flags, c.hasChallenge, c.code, 6), c.can) << c.code << c.hasChallenge;
    }
    EXPECT_TRUE(canDeleteAccount(sent, true, "12345678", 8));
}

TEST(DeleteAccountRules, ButtonTextsWhileBusy) {
    EXPECT_EQ(sendCodeText(false), "Send code");
    EXPECT_EQ(sendCodeText(true), "Sending…");
    EXPECT_EQ(deleteConfirmText(false), "Delete account");
    EXPECT_EQ(deleteConfirmText(true), "Deleting…");
}

TEST(SignOutConfirmation, ASessionIsToldToEndFirst) {
    const QString rest =
        "This desk goes offline and receives no requests until you sign in again. Its desk ID stays the "
        "same.";
    EXPECT_EQ(signOutText(std::nullopt), rest);
    EXPECT_EQ(signOutText(QStringLiteral("Ana")), "Your session with Ana ends. " + rest);
}
