// What the unattended dialogs decide from what was typed: which error wins, which code is whole,
// and when the clipboard still holds an authenticator key.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "ui/unattended/unattended_dialog_rules.h"

using namespace corvane::ui;

namespace {

const QString kTickFirst = QStringLiteral("Tick \"I understand\" to save the password.");
const QString kTooShort = QStringLiteral("Use at least 10 characters.");
const QString kDiffer = QStringLiteral("The passwords do not match.");

TEST(UnattendedDialogRules, ThePasswordEntrysFirstFailingCheckWins) {
    const QString nine = QStringLiteral("123456789");
    const QString ten = QStringLiteral("1234567890");
    const QString tooLong(1025, QLatin1Char('a'));
    // Ten code points that take more than ten UTF-16 units.
    const QString tenEmoji = QString::fromUtf8("😀😀😀😀😀😀😀😀😀😀");
    const QString nineEmoji = QString::fromUtf8("😀😀😀😀😀😀😀😀😀");
    struct Case {
        bool understood;
        QString password;
        QString repeat;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {false, nine, QStringLiteral("x"), kTickFirst},
        {false, ten, ten, kTickFirst},
        {true, nine, QStringLiteral("other"), kTooShort},
        {true, nine, nine, kTooShort},
        {true, tooLong, tooLong, kTooShort},
        {true, nineEmoji, nineEmoji, kTooShort},
        {true, ten, QStringLiteral("1234567891"), kDiffer},
        {true, ten, ten, std::nullopt},
        {true, tenEmoji, tenEmoji, std::nullopt},
        {true, QString(1024, QLatin1Char('a')), QString(1024, QLatin1Char('a')), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(passwordEntryError(c.understood, c.password, c.repeat), c.error)
            << c.understood << " " << c.password.size();
    }
}

TEST(UnattendedDialogRules, ThePasswordDialogIsTitledByWhetherAPasswordIsSet) {
    EXPECT_EQ(passwordDialogTitle(false), QStringLiteral("Set an unattended password"));
    EXPECT_EQ(passwordDialogTitle(true), QStringLiteral("Change the unattended password"));
}

TEST(UnattendedDialogRules, OnlySixDigitsMakeASignInCode) {
    const QString error = QStringLiteral("Enter the 6 digits of the code.");
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("123456"), std::nullopt},
        {QStringLiteral(" 123 456 "), std::nullopt},
        {QStringLiteral("12345"), error},
        {QStringLiteral("1234567"), error},
        {QString(), error},
        {QStringLiteral("12345a"), error},
        {QString::fromUtf8("١٢٣٤٥٦"), error},  // digits, but not 0 to 9
    };
    for (const auto& [typed, expected] : cases) {
        EXPECT_EQ(signInCodeError(typed), expected) << typed.toStdString();
    }
}

TEST(UnattendedDialogRules, TheClipboardHoldsTheKeyInAnyOfItsForms) {
    const AuthenticatorKey key{
        QStringLiteral("JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP"),
        QStringLiteral("JBSW Y3DP EHPK 3PXP JBSW Y3DP EHPK 3PXP"),
        QStringLiteral("otpauth://totp/Corvane:desk?secret=JBSWY3DPEHPK3PXPJBSWY3DPEHPK3PXP")};
    const std::pair<QString, bool> cases[] = {
        {key.secret, true},
        {key.grouped, true},
        {key.link, true},
        {QString(), false},
        {QStringLiteral("something else"), false},
        {key.secret + QLatin1Char('x'), false},
    };
    for (const auto& [clipboard, holds] : cases) {
        EXPECT_EQ(clipboardHoldsKey(clipboard, key), holds) << clipboard.toStdString();
    }
    EXPECT_FALSE(clipboardHoldsKey(QString(), AuthenticatorKey{}));
}

}  // namespace
