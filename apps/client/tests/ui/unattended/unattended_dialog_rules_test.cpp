// What the unattended dialogs decide from what was typed: which error wins, which code is whole,
// and when the clipboard still holds an authenticator key.
#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "ui/host/dialog_lines.h"
#include "ui/unattended/unattended_dialog_rules.h"
#include "ui/unattended/unattended_panel_rules.h"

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

// While the screen may be shared the key is hidden, and nothing of the dialog asks for it.
TEST(UnattendedDialogRules, TheAuthenticatorSetupShowsThePartsThatFitTheScreen) {
    const struct {
        bool shared;
        TotpSetupParts parts;
    } cases[] = {
        {false, {.instruction = true, .keyAndLink = true, .codeField = true, .hiddenNote = false}},
        {true, {.instruction = false, .keyAndLink = false, .codeField = false, .hiddenNote = true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shared ? "shared" : "not shared");
        const TotpSetupParts parts = totpSetupParts(c.shared);
        EXPECT_EQ(parts.instruction, c.parts.instruction);
        EXPECT_EQ(parts.keyAndLink, c.parts.keyAndLink);
        EXPECT_EQ(parts.codeField, c.parts.codeField);
        EXPECT_EQ(parts.hiddenNote, c.parts.hiddenNote);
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

namespace {

using corvane::ui::UnattendedFacts;

UnattendedFacts on(bool paused, bool advertised) {
    UnattendedFacts facts;
    facts.enabled = true;
    facts.paused = paused;
    facts.advertised = advertised;
    return facts;
}

TEST(UnattendedPanelRules, TheMainSwitchSaysWhatAccessIsLikeNow) {
    UnattendedFacts unreadable = on(true, false);
    unreadable.unreadable = true;
    const std::pair<UnattendedFacts, QString> cases[] = {
        {unreadable, "Unavailable until your settings can be read."},
        {on(true, false), "Paused. Nobody can connect unattended until you resume."},
        {on(false, true), "On. This desk is offered for unattended access while Corvane runs."},
        {on(false, false), "On, but nothing can sign in yet: trust a device or set a password."},
        {UnattendedFacts{},
         "Off. Turn on to let trusted devices or a password open this desk without approval."},
    };
    for (const auto& [facts, line] : cases) {
        EXPECT_EQ(unattendedSwitchLine(facts), line);
    }
}

// While the screen may be shared the authenticator cannot be set up, but one that is on can still be
// turned off.
TEST(UnattendedPanelRules, TheAuthenticatorSwitchRefusesSetUpWhileShared) {
    struct Case {
        bool totpOn;
        bool shared;
        bool enabled;
        const char* lineStart;
    };
    const Case cases[] = {
        {false, false, true, "Off. Turn on to ask for a code"},
        {false, true, false, "Not while this desk shares its screen"},
        {true, true, true, "On. After the password or trusted key"},
        {true, false, true, "On. After the password or trusted key"},
    };
    for (const Case& c : cases) {
        UnattendedFacts facts = on(false, true);
        facts.totpOn = c.totpOn;
        facts.screenMayBeShared = c.shared;
        EXPECT_EQ(totpSwitchEnabled(facts), c.enabled) << c.totpOn << c.shared;
        EXPECT_TRUE(totpSwitchLine(facts).startsWith(c.lineStart)) << totpSwitchLine(facts).toStdString();
    }
}

TEST(UnattendedPanelRules, ThePasswordButtonSaysSetChangeOrSaving) {
    const std::tuple<bool, bool, QString> cases[] = {
        {false, false, "Set password"},
        {true, false, "Change password"},
        {true, true, "Saving…"},
        {false, true, "Saving…"},
    };
    for (const auto& [set, saving, label] : cases) {
        UnattendedFacts facts = on(false, true);
        facts.passwordSet = set;
        facts.savingPassword = saving;
        EXPECT_EQ(passwordButtonLabel(facts), label);
    }
}

TEST(UnattendedPanelRules, FailureCountsAgreeWithTheirNumbers) {
    const std::tuple<int, int, QString> passwords[] = {
        {1, 19,
         "1 failed password in the last 15 minutes across all devices · 19 more refuse the password for "
         "everyone for "
         "15 minutes"},
        {19, 1,
         "19 failed passwords in the last 15 minutes across all devices · 1 more refuses the password for "
         "everyone "
         "for 15 minutes"},
        {0, 20,
         "0 failed passwords in the last 15 minutes across all devices · 20 more refuse the password for "
         "everyone for "
         "15 minutes"},
    };
    for (const auto& [failures, left, text] : passwords) {
        EXPECT_EQ(allDevicesFailuresText(failures, left), text);
    }
    EXPECT_EQ(
        allDevicesCodeFailuresText(1, 1),
        "1 wrong authenticator code in the last 15 minutes across all devices · 1 more refuses codes for "
        "everyone for 15 minutes");
    EXPECT_EQ(
        allDevicesCodeFailuresText(2, 0),
        "2 wrong authenticator codes in the last 15 minutes across all devices · 0 more refuse codes for "
        "everyone for 15 minutes");
}

// Editing a credential warns that saving ends the running session only when this desk hosts an
// unattended session that exactly that credential admitted.
TEST(UnattendedDialogRules, OnlyTheCredentialThatAdmittedTheSessionEndsIt) {
    const QString device = QStringLiteral("device:d-1");
    HostedSession admitted{true, true, device, QStringLiteral("Anna's laptop")};
    HostedSession attended = admitted;
    attended.unattended = false;
    HostedSession controls = admitted;
    controls.hosts = false;
    HostedSession byPassword = admitted;
    byPassword.admittedBy = QStringLiteral("password:p-1");
    HostedSession unknown = admitted;
    unknown.admittedBy.clear();
    const QString ends = QStringLiteral("Saving ends the current session with Anna's laptop.");
    struct Case {
        const char* what;
        HostedSession session;
        QString key;
        std::optional<QString> notice;
    };
    const Case cases[] = {
        {"the admitting device", admitted, device, ends},
        {"another device", admitted, QStringLiteral("device:d-2"), std::nullopt},
        {"a device whose id only starts alike", admitted, QStringLiteral("device:d-"), std::nullopt},
        {"the admitting password", byPassword, QStringLiteral("password:p-1"), ends},
        {"the device while a password admitted", byPassword, device, std::nullopt},
        {"an attended session", attended, device, std::nullopt},
        {"a session this desk controls", controls, device, std::nullopt},
        {"no admitting credential, no key", unknown, QString(), std::nullopt},
        {"no session", HostedSession{}, device, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sessionEndingNotice(c.session, c.key), c.notice) << c.what;
    }
}

TEST(UnattendedDialogRules, TheCapabilityNoteJoinsTheEndingAndThePause) {
    const QString ends = QStringLiteral("Saving ends the current session with Anna.");
    const QString paused = pausedInputText();
    struct Case {
        std::optional<QString> ending;
        bool live;
        std::optional<QString> note;
    };
    const Case cases[] = {
        {ends, true, ends + QLatin1Char(' ') + paused},
        {ends, false, ends},
        {std::nullopt, true, paused},
        {std::nullopt, false, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(capabilityNote(c.ending, c.live), c.note);
    }
}

}  // namespace
