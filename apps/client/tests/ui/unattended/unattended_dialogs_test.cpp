// The unattended dialogs on the offscreen platform without a service: what the sign-in prompts let
// through, how the consent dialog holds its confirm button until "I understand", that secret fields
// keep their text from screen readers, and that every control has a name a person understands.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "tests/ui/elements/accessible_tree.h"
#include "ui/unattended/password_dialog.h"
#include "ui/unattended/sign_in_code_dialog.h"
#include "ui/unattended/sign_in_password_dialog.h"
#include "ui/unattended/totp_setup_dialog.h"
#include "ui/unattended/unattended_consent_dialog.h"
#include "ui/unattended/unattended_panel.h"
#include "unattended/policy.h"
#include "unattended/totp.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

class UnattendedDialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "unattended_dialogs_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }

    DeskClient& client() {
        if (!client_) {
            DeskClientSetup setup;
            setup.servicesEnabled = false;
            setup.preferences = &preferences_;
            setup.secrets = &secrets_;
            client_ = std::make_unique<DeskClient>(setup);
        }
        return *client_;
    }

    platform::MemoryPreferences preferences_;
    platform::MemorySecureStore secrets_;
    std::unique_ptr<DeskClient> client_;
};

QDialog* shownDialog(const QString& key) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == key && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// Blanks and letters never reach the code field and a seventh digit is not taken; only a whole
// code closes the prompt, anything shorter keeps it open with the error line.
TEST_F(UnattendedDialogsTest, TheCodePromptTakesSixDigitsAndNothingElse) {
    struct Case {
        const char* typed;
        bool enter;  // else "Sign in"
        QString field;
        bool accepted;
    };
    const Case cases[] = {
        {"12 34 56", true, "123456", true},
        {"1234567", false, "123456", true},
        {"12a3b4c5", false, "12345", false},
        {"", true, "", false},
    };
    for (const Case& c : cases) {
        SignInCodeDialog dialog(nullptr, "Office PC", true);
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>("controller-code");
        QTest::keyClicks(field, c.typed);
        EXPECT_EQ(field->text(), c.field) << c.typed;
        if (c.enter) {
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            dialog.findChild<QPushButton*>("code-prompt-sign-in")->click();
        }
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed;
        auto* error = dialog.findChild<QLabel*>("code-prompt-error");
        EXPECT_EQ(error->isVisible(), !c.accepted) << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(error->text(), "Enter the 6 digits of the code.");
            EXPECT_TRUE(dialog.isVisible());
        }
        EXPECT_EQ(dialog.takeCode(), c.field);
        EXPECT_TRUE(field->text().isEmpty());
    }
}

TEST_F(UnattendedDialogsTest, ThePasswordPromptSignsInByEnterOrButtonAndCancels) {
    const std::pair<const char*, std::function<void(SignInPasswordDialog&)>> ends[] = {
        {"Enter",
         [](SignInPasswordDialog& d) {
             QTest::keyClick(d.findChild<QLineEdit*>("controller-password"), Qt::Key_Return);
         }},
        {"Sign in",
         [](SignInPasswordDialog& d) { d.findChild<QPushButton*>("password-prompt-sign-in")->click(); }},
        {"Cancel",
         [](SignInPasswordDialog& d) { d.findChild<QPushButton*>("password-prompt-cancel")->click(); }},
    };
    for (const auto& [how, end] : ends) {
        SignInPasswordDialog dialog(nullptr, "Office PC", true);
        dialog.show();
        QTest::keyClicks(dialog.findChild<QLineEdit*>("controller-password"), "correct horse");
        end(dialog);
        EXPECT_FALSE(dialog.isVisible()) << how;
        EXPECT_EQ(dialog.result() == QDialog::Accepted, QString(how) != "Cancel") << how;
        EXPECT_EQ(dialog.takePassword(), "correct horse") << how;
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("controller-password")->text().isEmpty());
    }
}

// A screen reader hears that the field is hidden, never what was typed, and the text cannot be
// copied out of it.
// While the host's deadline is known, each prompt counts down to it and then says the host stopped
// waiting; without one there is no countdown.
TEST_F(UnattendedDialogsTest, ThePromptsCountDownToTheHostsDeadline) {
    const QDateTime now = QDateTime::currentDateTime();
    SignInPasswordDialog waiting(nullptr, QStringLiteral("Office"), true, now.addSecs(25));
    auto* countdown = waiting.findChild<QLabel*>("password-countdown");
    ASSERT_NE(countdown, nullptr);
    EXPECT_TRUE(countdown->text().startsWith("The host waits 0:2")) << countdown->text().toStdString();
    EXPECT_TRUE(countdown->text().endsWith(" more for the password.")) << countdown->text().toStdString();
    SignInCodeDialog late(nullptr, QStringLiteral("Office"), true, now.addSecs(-1));
    ASSERT_NE(late.findChild<QLabel*>("code-countdown"), nullptr);
    EXPECT_EQ(late.findChild<QLabel*>("code-countdown")->text(),
              "The host has stopped waiting for the code.");
    SignInPasswordDialog unknown(nullptr, QStringLiteral("Office"), true);
    EXPECT_EQ(unknown.findChild<QLabel*>("password-countdown"), nullptr);
}

// The countdown runs on its own while the prompt is open, up to the host giving up. On a busy
// machine a second may pass unseen; the countdown never goes back.
TEST_F(UnattendedDialogsTest, AnOpenPromptCountsDownUntilTheHostStopsWaiting) {
    SignInCodeDialog dialog(nullptr, QStringLiteral("Office"), true, QDateTime::currentDateTime().addSecs(3));
    dialog.show();
    auto* countdown = dialog.findChild<QLabel*>("code-countdown");
    ASSERT_NE(countdown, nullptr);
    const QStringList inOrder{
        "The host waits 0:03 more for the code.", "The host waits 0:02 more for the code.",
        "The host waits 0:01 more for the code.", "The host has stopped waiting for the code."};
    QStringList shown{countdown->text()};
    EXPECT_TRUE(waitUntil(
        [&] {
            if (countdown->text() != shown.back()) {
                shown.append(countdown->text());
            }
            return shown.back() == inOrder.back();
        },
        15000))
        << shown.join(" | ").toStdString();
    EXPECT_EQ(shown.front(), inOrder.front());
    qsizetype next = 0;
    for (const QString& text : shown) {
        next = inOrder.indexOf(text, next);
        ASSERT_NE(next, -1) << "out of order: " << shown.join(" | ").toStdString();
    }
}

// A prompt that opens after the window switched tabs by itself leaves the keyboard where it was:
// its field gets it only by the person's choice.
TEST_F(UnattendedDialogsTest, APromptTakesTheKeyboardOnlyWhenAllowed) {
    struct Case {
        const char* what;
        std::function<QDialog*(bool takeFocus)> make;
        const char* field;
    };
    const Case cases[] = {
        {"password", [](bool take) { return new SignInPasswordDialog(nullptr, "Office PC", take); },
         "controller-password"},
        {"code", [](bool take) { return new SignInCodeDialog(nullptr, "Office PC", take); },
         "controller-code"},
    };
    for (const Case& c : cases) {
        for (const bool take : {true, false}) {
            std::unique_ptr<QDialog> dialog(c.make(take));
            dialog->show();
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get())) << c.what;
            auto* field = dialog->findChild<QLineEdit*>(c.field);
            EXPECT_EQ(field->hasFocus(), take)
                << c.what << (take ? " taking" : " leaving") << " the keyboard";
            // Tab still reaches the field.
            if (!take) {
                QTest::keyClick(dialog.get(), Qt::Key_Tab);
                QWidget* focused = QApplication::focusWidget();
                for (int i = 0; i < 6 && focused != field; ++i) {
                    QTest::keyClick(focused, Qt::Key_Tab);
                    focused = QApplication::focusWidget();
                }
                EXPECT_EQ(focused, field) << c.what;
            }
        }
    }
}

TEST_F(UnattendedDialogsTest, ASecretFieldKeepsItsTextFromScreenReaders) {
    SignInPasswordDialog dialog(nullptr, "Office PC", true);
    dialog.show();
    auto* field = dialog.findChild<QLineEdit*>("controller-password");
    QTest::keyClicks(field, "hunter22hunter");
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->state().passwordEdit);
    EXPECT_EQ(node->text(QAccessible::Name), "Password");
    EXPECT_EQ(node->text(QAccessible::Description), "Hidden text");
    for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Value, QAccessible::Description}) {
        EXPECT_FALSE(node->text(kind).contains("hunter")) << int(kind);
    }
    if (QAccessibleTextInterface* text = node->textInterface()) {
        EXPECT_FALSE(text->text(0, text->characterCount()).contains("hunter"));
    }
    field->selectAll();
    QApplication::clipboard()->clear();
    field->copy();
    EXPECT_FALSE(QApplication::clipboard()->text().contains("hunter"));
}

TEST_F(UnattendedDialogsTest, TheConsentButtonWaitsForIUnderstand) {
    for (const QString& label : {QStringLiteral("Enable"), QStringLiteral("I agree")}) {
        UnattendedConsentDialog dialog(nullptr, label, false);
        dialog.show();
        auto* enable = dialog.findChild<QPushButton*>("consent-enable");
        auto* understood = dialog.findChild<QCheckBox*>("consent-understood");
        EXPECT_EQ(enable->text(), label);
        EXPECT_FALSE(enable->isEnabled());
        // Ticked from its accessible action, as a screen reader would.
        ASSERT_TRUE(
            corvane::testing::doAccessibleAction(understood, QAccessibleActionInterface::toggleAction()));
        EXPECT_TRUE(enable->isEnabled());
        understood->click();
        EXPECT_FALSE(enable->isEnabled());
        understood->click();
        ASSERT_TRUE(corvane::testing::doAccessibleAction(enable, QAccessibleActionInterface::pressAction()));
        // The press is animated: the dialog answers once it ends.
        EXPECT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }));
    }
}

TEST_F(UnattendedDialogsTest, ConsentAnswersTrueOnlyWhenConfirmed) {
    const std::pair<const char*, bool> cases[] = {{"consent-enable", true}, {"consent-cancel", false}};
    for (const auto& [button, confirmed] : cases) {
        auto ask = confirmUnattendedConsent(nullptr, client());
        QDialog* dialog = nullptr;
        ASSERT_TRUE(
            waitUntil([&] { return (dialog = shownDialog("unattended-consent-dialog")) != nullptr; }));
        // Nobody controls this desk: no line about paused input.
        for (QLabel* line : dialog->findChildren<QLabel*>()) {
            EXPECT_FALSE(line->text().startsWith("Remote keyboard and mouse are paused"));
        }
        dialog->findChild<QCheckBox*>("consent-understood")->click();
        dialog->findChild<QPushButton*>(button)->click();
        EXPECT_EQ(runTask(std::move(ask)), confirmed) << button;
    }
}

TEST_F(UnattendedDialogsTest, EveryControlHasANameAPersonUnderstands) {
    SignInPasswordDialog password(nullptr, "Office PC", true);
    SignInCodeDialog code(nullptr, "Office PC", true);
    UnattendedConsentDialog consent(nullptr, "Enable", true);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&password, &code, &consent}) {
        dialog->show();
        EXPECT_EQ(corvane::testing::accessibilityFaults(dialog), "") << dialog->objectName().toStdString();
    }
    bool pauseLine = false;
    for (QLabel* line : consent.findChildren<QLabel*>()) {
        pauseLine = pauseLine || line->text().startsWith("Remote keyboard and mouse are paused");
    }
    EXPECT_TRUE(pauseLine);
}

// Enter in the repeat field with the tick unset names the tick even for a short or differing
// password; with it set the length comes before the comparison. A saved entry carries the tick.
TEST_F(UnattendedDialogsTest, ThePasswordEntryKeepsItsDialogOpenUntilEverythingHolds) {
    struct Case {
        bool tick;
        const char* password;
        const char* repeat;
        const char* error;  // empty: saved
    };
    const Case cases[] = {
        {false, "short", "other", "Tick \"I understand\" to save the password."},
        {true, "123456789", "123456789", "Use at least 10 characters."},
        {true, "1234567890", "1234567899", "The passwords do not match."},
        {true, "1234567890", "1234567890", ""},
    };
    for (const Case& c : cases) {
        UnattendedPasswordDialog dialog(nullptr, false, false);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "Set an unattended password");
        auto* save = dialog.findChild<QPushButton*>("unattended-password-save");
        EXPECT_FALSE(save->isEnabled());
        if (c.tick) {
            dialog.findChild<QCheckBox*>("consent-understood")->click();
        }
        EXPECT_EQ(save->isEnabled(), c.tick);
        auto* password = dialog.findChild<QLineEdit*>("unattended-password");
        auto* repeat = dialog.findChild<QLineEdit*>("unattended-password-confirm");
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        EXPECT_EQ(repeat->echoMode(), QLineEdit::Password);
        QTest::keyClicks(password, c.password);
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_EQ(dialog.focusWidget(), repeat);
        QTest::keyClicks(repeat, c.repeat);
        QTest::keyClick(repeat, Qt::Key_Return);
        auto* error = dialog.findChild<QLabel*>("unattended-password-error");
        const bool saved = QString(c.error).isEmpty();
        EXPECT_EQ(error->isVisible(), !saved) << c.password;
        EXPECT_EQ(error->text(), QString(c.error));
        const std::optional<PasswordEntry> entry = dialog.takeEntry();
        EXPECT_EQ(entry.has_value(), saved) << c.password;
        if (entry) {
            EXPECT_EQ(entry->password, "1234567890");
            EXPECT_TRUE(entry->understood);
        }
        EXPECT_TRUE(password->text().isEmpty());
        EXPECT_TRUE(repeat->text().isEmpty());
    }
    UnattendedPasswordDialog change(nullptr, true, false);
    EXPECT_EQ(change.windowTitle(), "Change the unattended password");
}

QString codeNow(const QString& secret, int stepsAhead = 0) {
    unattended::TotpConfig config;
    config.secret = secret;
    return unattended::Totp::code(*config.secretBytes(),
                                  QDateTime::currentSecsSinceEpoch() / 30 + stepsAhead);
}

// While the dialog is open, the screen starts being shared: the key and the link go, the hidden-key
// line comes, "Turn on" is disabled, and the key leaves the clipboard in whichever form it was.
TEST_F(UnattendedDialogsTest, TheAuthenticatorKeyHidesWhenTheScreenIsShared) {
    const std::vector<std::pair<const char*, std::function<QString(const AuthenticatorKey&)>>> forms = {
        {"grouped", [](const AuthenticatorKey& k) { return k.grouped; }},
        {"bare", [](const AuthenticatorKey& k) { return k.secret; }},
        {"link", [](const AuthenticatorKey& k) { return k.link; }},
    };
    for (const auto& [form, copied] : forms) {
        bool shared = false;
        TotpSetupDialog dialog(nullptr, client(), [&shared] { return shared; });
        dialog.show();
        const AuthenticatorKey& key = dialog.key();
        EXPECT_EQ(key.secret.size(), 32);
        EXPECT_EQ(key.grouped, unattended::Totp::grouped(key.secret));
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("totp-secret")->toPlainText(), key.grouped);
        EXPECT_EQ(dialog.findChild<QPlainTextEdit*>("totp-uri")->toPlainText(), key.link);
        EXPECT_FALSE(dialog.findChild<QLabel*>("totp-hidden")->isVisible());
        EXPECT_TRUE(dialog.findChild<QLabel*>("totp-instruction")->isVisible());
        EXPECT_TRUE(dialog.findChild<QLineEdit*>("totp-confirm-code")->isVisible());
        dialog.findChild<QPushButton*>("totp-secret-copy")->click();
        EXPECT_EQ(QApplication::clipboard()->text(), key.grouped);
        QApplication::clipboard()->setText(copied(key));

        shared = true;
        emit client().changed();
        EXPECT_TRUE(dialog.findChild<QLabel*>("totp-hidden")->isVisible()) << form;
        EXPECT_FALSE(dialog.findChild<QPlainTextEdit*>("totp-secret")->isVisible());
        EXPECT_FALSE(dialog.findChild<QPlainTextEdit*>("totp-uri")->isVisible());
        // Nothing asks for the hidden key: neither the instruction nor the code field.
        EXPECT_FALSE(dialog.findChild<QLabel*>("totp-instruction")->isVisible());
        EXPECT_FALSE(dialog.findChild<QLineEdit*>("totp-confirm-code")->isVisible());
        EXPECT_FALSE(dialog.findChild<QPushButton*>("totp-turn-on")->isEnabled());
        EXPECT_TRUE(QApplication::clipboard()->text().isEmpty()) << form;

        QTest::keyClick(dialog.findChild<QLineEdit*>("totp-confirm-code"), Qt::Key_Return);
        EXPECT_TRUE(dialog.findChild<QLabel*>("totp-error")
                        ->text()
                        .startsWith("Not while this desk shares its screen"));
        EXPECT_TRUE(dialog.isVisible());
    }
    // Something else on the clipboard stays.
    QApplication::clipboard()->setText("shopping list");
    {
        TotpSetupDialog dialog(nullptr, client(), [] { return true; });
    }
    EXPECT_EQ(QApplication::clipboard()->text(), "shopping list");
}

// A wrong first code keeps the dialog open with the mismatch line and the same key; the app's
// code turns the authenticator on and closes it. Each opening makes a new key.
TEST_F(UnattendedDialogsTest, TheAuthenticatorTurnsOnWithTheAppsCode) {
    runTask(client().loadUnattended());
    TotpSetupDialog dialog(nullptr, client(), [] { return false; });
    dialog.show();
    const QString secret = dialog.key().secret;
    auto* code = dialog.findChild<QLineEdit*>("totp-confirm-code");
    const QString wrong = codeNow(secret, 5);
    QTest::keyClicks(code, wrong);
    dialog.findChild<QPushButton*>("totp-turn-on")->click();
    auto* error = dialog.findChild<QLabel*>("totp-error");
    ASSERT_TRUE(waitUntil([&] { return error->isVisible(); }));
    EXPECT_EQ(error->text(),
              "That code does not match. Check the time on this computer and on your phone, and type the "
              "newest code.");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.key().secret, secret);
    EXPECT_EQ(client().policy().totp, nullptr);

    code->clear();
    QTest::keyClicks(code, codeNow(secret));
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return dialog.result() == QDialog::Accepted; }));
    ASSERT_NE(client().policy().totp, nullptr);
    EXPECT_EQ(client().policy().totp->secret, secret);

    TotpSetupDialog again(nullptr, client(), [] { return false; });
    EXPECT_NE(again.key().secret, secret);
}

TEST_F(UnattendedDialogsTest, TheSecretDialogsNameEveryControl) {
    UnattendedPasswordDialog password(nullptr, false, true);
    TotpSetupDialog totp(nullptr, client(), [] { return false; });
    for (QDialog* dialog : std::initializer_list<QDialog*>{&password, &totp}) {
        dialog->show();
        EXPECT_EQ(corvane::testing::accessibilityFaults(dialog), "") << dialog->objectName().toStdString();
    }
}

// The panel through its states: off, on with nothing that can sign in, paused with "Resume", and
// the password button while a new password is saved.
TEST_F(UnattendedDialogsTest, ThePanelFollowsTheStateOfUnattendedAccess) {
    runTask(client().loadUnattended());
    std::vector<std::function<QCoro::Task<>()>> ran;
    UnattendedPanel panel(client(), [&ran](std::function<QCoro::Task<>()> action) { ran.push_back(action); });
    panel.show();
    auto line = [&] { return panel.findChild<QLabel*>("unattended-enable-line")->text(); };
    auto shown = [&](const char* key) { return panel.findChild<QWidget*>(key)->isVisible(); };
    EXPECT_FALSE(panel.findChild<QCheckBox*>("unattended-enable")->isChecked());
    EXPECT_TRUE(line().startsWith("Off."));
    EXPECT_FALSE(shown("unattended-retry"));
    EXPECT_FALSE(shown("unattended-totp"));

    runTask(client().enableUnattended());
    EXPECT_TRUE(panel.findChild<QCheckBox*>("unattended-enable")->isChecked());
    EXPECT_EQ(line(), "On, but nothing can sign in yet: trust a device or set a password.");
    EXPECT_TRUE(shown("unattended-totp"));
    EXPECT_TRUE(shown("unattended-no-password"));
    EXPECT_EQ(panel.findChild<QPushButton*>("unattended-set-password")->text(), "Set password");
    EXPECT_FALSE(shown("unattended-resume"));

    runTask(client().pauseUnattended());
    EXPECT_TRUE(line().startsWith("Paused."));
    EXPECT_TRUE(shown("unattended-resume"));
    runTask(client().resumeUnattended());
    EXPECT_FALSE(shown("unattended-resume"));

    // The password: the dialog answers, then the button reads "Saving…" until the hash is stored.
    panel.findChild<QPushButton*>("unattended-set-password")->click();
    ASSERT_EQ(ran.size(), 1u);
    auto saving = ran.back()();
    QDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog("unattended-password-dialog")) != nullptr; }));
    for (const char* field : {"unattended-password", "unattended-password-confirm"}) {
        QTest::keyClicks(dialog->findChild<QLineEdit*>(field), "correct horse battery");
    }
    dialog->findChild<QCheckBox*>("consent-understood")->click();
    dialog->findChild<QPushButton*>("unattended-password-save")->click();
    auto* button = panel.findChild<QPushButton*>("unattended-set-password");
    ASSERT_TRUE(waitUntil([&] { return button->text() == "Saving…"; }));
    EXPECT_FALSE(button->isEnabled());
    runTask(std::move(saving), 30000);
    EXPECT_EQ(button->text(), "Change password");
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(shown("unattended-no-password"));
    EXPECT_EQ(line(), "On. This desk is offered for unattended access while Corvane runs.");
    EXPECT_EQ(corvane::testing::accessibilityFaults(&panel), "");
}

}  // namespace
