// The settings' unattended panel over a desk client whose stored settings are written by the test:
// unreadable with "Retry", paused with "Resume", and on with a trusted device, a policy made for
// another service, a chosen screen that is not attached and failed sign-ins.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "platform/memory_preferences.h"
#include "platform/memory_secure_store.h"
#include "tests/ui/elements/accessible_tree.h"
#include "theme/text_role.h"
#include "ui/unattended/unattended_panel.h"
#include "unattended/lockout.h"
#include "unattended/policy.h"
#include "unattended/unattended_store.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::runTask;
using corvane::testing::waitUntil;

namespace {

using Actions = std::vector<std::function<QCoro::Task<>()>>;

class UnattendedPanelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "unattended_panel_test";
        static char* argv[] = {name, nullptr};
        if (QCoreApplication::instance() == nullptr) {
            new QApplication(argc, argv);
        }
    }

    void store(const QString& key, const QString& value) { runTask(secrets_.write(key, value)); }

    DeskClient& client() {
        if (!client_) {
            DeskClientSetup setup;
            setup.servicesEnabled = false;
            setup.preferences = &preferences_;
            setup.secrets = &secrets_;
            client_ = std::make_unique<DeskClient>(setup);
            runTask(client_->loadUnattended());
        }
        return *client_;
    }

    std::unique_ptr<UnattendedPanel> panel() {
        auto made = std::make_unique<UnattendedPanel>(
            client(), [this](std::function<QCoro::Task<>()> action) { ran_.push_back(std::move(action)); });
        made->show();
        return made;
    }

    // Runs what the last press handed to the shell's runner.
    QCoro::Task<> lastAction() {
        EXPECT_FALSE(ran_.empty());
        return ran_.back()();
    }

    platform::MemoryPreferences preferences_;
    platform::MemorySecureStore secrets_;
    std::unique_ptr<DeskClient> client_;
    Actions ran_;
};

unattended::UnattendedPolicy storedPolicy() {
    unattended::UnattendedPolicy policy;
    policy.enabled = true;
    policy.consentAt = QDateTime::currentDateTimeUtc();
    policy.consentVersion = 1;
    unattended::TrustedDevice laptop;
    laptop.deviceId = QStringLiteral("dev-1");
    laptop.name = QStringLiteral("Laptop");
    laptop.publicKey = QString(43, QLatin1Char('A'));
    laptop.capabilities = {QStringLiteral("screen.view"), QStringLiteral("files.send")};
    laptop.createdAt = QDateTime::currentDateTimeUtc();
    policy.grants.push_back(laptop);
    policy.monitor = QStringLiteral("VGA-1");
    policy.endpoint = QStringLiteral("https://desk.example");
    return policy;
}

bool panelShows(const QWidget& panel, const char* key) {
    const QWidget* widget = panel.findChild<QWidget*>(key);
    return widget != nullptr && widget->isVisible();
}

QString panelText(const QWidget& panel, const char* key) {
    const QLabel* label = panel.findChild<QLabel*>(key);
    return label != nullptr ? label->text() : QStringLiteral("<missing %1>").arg(key);
}

QDialog* openPanelDialog(const QString& key) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == key && widget->isVisible()) {
            return qobject_cast<QDialog*>(widget);
        }
    }
    return nullptr;
}

// Off: only the title, the introduction and the switch; nothing of what is set while it is on.
TEST_F(UnattendedPanelTest, OffShowsOnlyTheSwitch) {
    auto shownPanel = panel();
    EXPECT_FALSE(panelShows(*shownPanel, "unattended-error"));
    EXPECT_FALSE(panelShows(*shownPanel, "unattended-retry"));
    EXPECT_TRUE(shownPanel->findChild<QCheckBox*>("unattended-enable")->isEnabled());
    for (const char* key : {"unattended-autostart", "consent-record", "unattended-totp", "trusted-devices",
                            "password-actions", "sign-in-attempts", "unattended-screen"}) {
        EXPECT_FALSE(panelShows(*shownPanel, key)) << key;
    }
}

// Settings that cannot be read: the error, "Retry" and a disabled switch; "Retry" reads them again.
TEST_F(UnattendedPanelTest, UnreadableSettingsOfferRetry) {
    store(unattended::kPolicyKey, QStringLiteral("not json"));
    auto shownPanel = panel();
    EXPECT_TRUE(panelShows(*shownPanel, "unattended-error"));
    EXPECT_FALSE(panelText(*shownPanel, "unattended-error").isEmpty());
    EXPECT_TRUE(panelShows(*shownPanel, "unattended-retry"));
    EXPECT_FALSE(shownPanel->findChild<QCheckBox*>("unattended-enable")->isEnabled());
    EXPECT_EQ(panelText(*shownPanel, "unattended-enable-line"),
              "Unavailable until your settings can be read.");

    store(unattended::kPolicyKey, QString::fromStdString(storedPolicy().toJson().dump()));
    shownPanel->findChild<QPushButton*>("unattended-retry")->click();
    runTask(lastAction());
    EXPECT_FALSE(panelShows(*shownPanel, "unattended-retry"));
    EXPECT_TRUE(shownPanel->findChild<QCheckBox*>("unattended-enable")->isChecked());
}

// Paused from the tray: the paused line and "Resume", which resumes at once while nobody controls
// this desk.
TEST_F(UnattendedPanelTest, PausedOffersResume) {
    unattended::UnattendedPolicy policy = storedPolicy();
    policy.paused = true;
    store(unattended::kPolicyKey, QString::fromStdString(policy.toJson().dump()));
    auto shownPanel = panel();
    EXPECT_EQ(panelText(*shownPanel, "unattended-enable-line"),
              "Paused. Nobody can connect unattended until you resume.");
    ASSERT_TRUE(panelShows(*shownPanel, "unattended-resume"));
    shownPanel->findChild<QPushButton*>("unattended-resume")->click();
    runTask(lastAction());
    EXPECT_FALSE(client().policy().paused);
    EXPECT_FALSE(panelShows(*shownPanel, "unattended-resume"));
}

// A policy made for another service is not offered here, however many devices it trusts; the
// earlier warning asks to be reviewed; the chosen screen that is not attached stays chosen.
TEST_F(UnattendedPanelTest, OnShowsEverySectionFromTheStoredSettings) {
    store(unattended::kPolicyKey, QString::fromStdString(storedPolicy().toJson().dump()));
    unattended::LockoutState failures;
    failures.recordFailure(QStringLiteral("dev-1"), QDateTime::currentDateTimeUtc(),
                           QStringLiteral("Laptop"));
    store(unattended::kLockoutKey, QString::fromStdString(failures.toJson().dump()));
    auto shownPanel = panel();

    EXPECT_EQ(panelText(*shownPanel, "unattended-enable-line"),
              "On, but nothing can sign in yet: trust a device or set a password.");
    EXPECT_EQ(panelText(*shownPanel, "unattended-endpoint-note"),
              "Configured for https://desk.example; not offered on " + client().endpoint() + ".");
    EXPECT_TRUE(panelShows(*shownPanel, "unattended-autostart"));
    EXPECT_TRUE(panelText(*shownPanel, "consent-record")
                    .startsWith("You agreed to an earlier unattended access warning"));
    EXPECT_EQ(textRoleOf(*shownPanel->findChild<QLabel*>("consent-record")), TextRole::Warning);
    EXPECT_TRUE(panelShows(*shownPanel, "consent-review"));
    EXPECT_FALSE(panelShows(*shownPanel, "quit-corvane"));  // nothing to quit with yet
    EXPECT_FALSE(panelShows(*shownPanel, "trusted-devices-none"));
    EXPECT_TRUE(panelShows(*shownPanel, "files-still-ask-dev-1"));
    EXPECT_TRUE(panelShows(*shownPanel, "unattended-no-password"));
    EXPECT_FALSE(panelShows(*shownPanel, "password-permissions"));
    EXPECT_FALSE(panelShows(*shownPanel, "remove-password"));

    QStringList attempts;
    for (QLabel* line : shownPanel->findChild<QWidget*>("sign-in-attempts")->findChildren<QLabel*>()) {
        attempts << line->text();
    }
    EXPECT_EQ(attempts,
              QStringList{"Laptop · 1 failed password in the last 5 minutes · 4 more lock this device out "
                          "for 15 minutes"});
    EXPECT_EQ(shownPanel->findChild<QPushButton*>("clear-lockouts")->text(), "Clear failed attempts");

    auto* screens = shownPanel->findChild<QComboBox*>("unattended-monitor");
    EXPECT_EQ(screens->currentText(), "VGA-1 (not detected now)");
    EXPECT_EQ(panelText(*shownPanel, "monitor-chosen"),
              "Uses VGA-1; falls back to the primary screen if it is missing.");

    bool quitAsked = false;
    shownPanel->setQuit([&quitAsked]() -> QCoro::Task<> {
        quitAsked = true;
        co_return;
    });
    EXPECT_TRUE(panelShows(*shownPanel, "quit-corvane"));
    EXPECT_FALSE(quitAsked);
    EXPECT_EQ(corvane::testing::accessibilityFaults(shownPanel.get()), "");
}

// Removing trust asks first; once confirmed the device is gone and the panel says none is trusted.
TEST_F(UnattendedPanelTest, RemovingTrustAsksFirst) {
    store(unattended::kPolicyKey, QString::fromStdString(storedPolicy().toJson().dump()));
    auto shownPanel = panel();
    shownPanel->findChild<QToolButton*>("trusted-device-remove")->click();
    auto removing = lastAction();
    QDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = openPanelDialog("unattended-confirm")) != nullptr; }));
    dialog->findChild<QPushButton*>("unattended-confirm-ok")->click();
    runTask(std::move(removing));
    EXPECT_TRUE(client().policy().grants.empty());
    EXPECT_TRUE(panelShows(*shownPanel, "trusted-devices-none"));
    EXPECT_FALSE(panelShows(*shownPanel, "clear-lockouts"));
    EXPECT_EQ(panelText(*shownPanel, "lockout-none"), "No failed sign-ins recently.");
}

// The panel's plain questions pause remote input while they are open, whether or not anyone
// controls this desk now (a session may start while the question shows), and only the answer
// closes them: Cancel changes nothing.
TEST_F(UnattendedPanelTest, PlainQuestionsPauseRemoteInputUntilAnswered) {
    unattended::UnattendedPolicy policy = storedPolicy();
    auto password = std::make_shared<unattended::PasswordHash>();
    password->salt = QByteArray(16, 's');
    password->hash = QByteArray(32, 'h');
    password->id = QStringLiteral("cHctMS1wdy0xLXB3");
    policy.password = password;
    store(unattended::kPolicyKey, QString::fromStdString(policy.toJson().dump()));
    auto shownPanel = panel();
    ASSERT_TRUE(client().policy().password != nullptr);
    const struct {
        const char* button;
        const char* answer;
        bool removed;
    } cases[] = {{"unattended-confirm-cancel", "Cancel", false}, {"unattended-confirm-ok", "Remove", true}};
    for (const auto& c : cases) {
        shownPanel->findChild<QPushButton*>("remove-password")->click();
        auto removing = lastAction();
        QDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = openPanelDialog("unattended-confirm")) != nullptr; }));
        EXPECT_EQ(dialog->windowTitle(), "Remove the password?");
        EXPECT_EQ(dialog->findChild<QLabel*>("unattended-confirm-body")->text(),
                  "Password sessions end now and nobody can use it again.");
        EXPECT_TRUE(client().remoteInputPaused()) << c.answer;
        auto* button = dialog->findChild<QPushButton*>(c.button);
        EXPECT_EQ(button->text(), c.answer);
        button->click();
        runTask(std::move(removing));
        EXPECT_FALSE(client().remoteInputPaused()) << c.answer;
        EXPECT_EQ(client().policy().password == nullptr, c.removed) << c.answer;
    }
}

// The panel is built before the stored settings are read; once they name a screen, the panel
// asks the input helper which screens are attached, so a chosen screen that is there does not
// read "(not detected now)".
TEST_F(UnattendedPanelTest, AChosenScreenThatIsAttachedIsFoundOnceTheSettingsAreRead) {
    store(unattended::kPolicyKey, QString::fromStdString(storedPolicy().toJson().dump()));
    QTemporaryDir dir;
    const QString script = dir.filePath("helper.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"sh(#!/bin/sh
exec sed -u -e 's/.*"requestId":"\([^"]*\)".*/{"ok":true,"requestId":"\1","result":{"supported":true,"displays":[{"id":"1","name":"VGA-1","width":1024,"height":768,"primary":true}]}}/'
)sh");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("CORVANE_INPUT_HELPER", script.toLocal8Bit());
    DeskClientSetup setup;
    setup.servicesEnabled = false;
    setup.preferences = &preferences_;
    setup.secrets = &secrets_;
    client_ = std::make_unique<DeskClient>(setup);
    auto shownPanel = panel();  // before anything is read, as the main window builds it
    runTask(client_->initialize());
    ASSERT_EQ(client_->policy().monitor, "VGA-1");
    ASSERT_FALSE(ran_.empty()) << "no screen search was started";
    runTask(lastAction());
    qunsetenv("CORVANE_INPUT_HELPER");
    auto* screens = shownPanel->findChild<QComboBox*>("unattended-monitor");
    EXPECT_EQ(screens->currentText(), "VGA-1 · 1024×768 (primary)");
    EXPECT_FALSE(panelShows(*shownPanel, "monitor-note"));
}

}  // namespace
