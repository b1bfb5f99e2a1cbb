// The unattended dialogs on the offscreen platform without a service: what the sign-in prompts let
// through, how the consent dialog holds its confirm button until "I understand", that secret fields
// keep their text from screen readers, and that every control has a name a person understands.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "tests/ui/elements/accessible_tree.h"
#include "ui/unattended/sign_in_code_dialog.h"
#include "ui/unattended/sign_in_password_dialog.h"
#include "ui/unattended/unattended_consent_dialog.h"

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

}  // namespace
