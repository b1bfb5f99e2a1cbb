// The account panel on the Settings page and the account deletion dialog, against a local service
// whose e-mailed codes are read from its outbox: signed out and signed in, the other devices of
// the account, signing out after the question, and deleting the account with its code.
#include <gtest/gtest.h>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "service.h"
#include "support/mailed_code.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/sign_in_view.h"

using namespace corvane;
using corvane::testing::mailedCode;
using corvane::testing::runTask;
using corvane::testing::ShellWindow;

namespace {

class AccountScreens : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::testing::offscreenApp();
        service::ServiceConfig config;
        config.port = 0;
        config.limits.resendWaitMs = 1000;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }

    std::unique_ptr<ShellWindow> window(const QString& name) {
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 900), endpoint_, name);
        runTask(w->hub().initialize());
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->hub().showSignIn(); }, 20000));
        return w;
    }

    // Signs the hub in as the sign-in view does and opens the Settings page.
    void signIn(ShellWindow& w, const QString& email) {
        runTask(w.hub().startSignIn(email));
        runTask(w.hub().verifySignIn(mailedCode(*service_, email, "sign_in")));
        ASSERT_TRUE(w.hub().signedIn());
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().online(); }, 20000));
        showSettings(w);
    }

    static void showSettings(ShellWindow& w) {
        w.state().selectPage(3);
        QCoreApplication::processEvents();
    }

    static bool shown(ShellWindow& w, const QString& key) {
        auto* widget = w.find<QWidget>(key);
        return widget != nullptr && widget->isVisible();
    }

    static QDialog* openDialog(ShellWindow& w, const QString& key) {
        QDialog* found = nullptr;
        static_cast<void>(QTest::qWaitFor([&] {
            found = w.window.findChild<QDialog*>(key);
            return found != nullptr && found->isVisible();
        }));
        return found;
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
};

}  // namespace

TEST_F(AccountScreens, WithoutAnAccountThePanelOffersToSignIn) {
    auto w = window("Front desk");
    w->continueWithoutAccount();
    showSettings(*w);
    ASSERT_TRUE(shown(*w, "account-panel"));
    EXPECT_TRUE(shown(*w, "account-not-signed-in"));
    EXPECT_FALSE(shown(*w, "account-email"));
    EXPECT_FALSE(shown(*w, "account-sign-out"));
    EXPECT_EQ(corvane::testing::accessibilityFaults(w->shell().settingsPage()), "");

    w->find<QPushButton>("account-sign-in")->click();
    QCoreApplication::processEvents();
    auto* pages = w->find<QStackedWidget>("pages");
    EXPECT_NE(qobject_cast<ui::SignInView*>(pages->currentWidget()), nullptr);
}

TEST_F(AccountScreens, SignedInThePanelShowsTheAccountAndItsOtherDevices) {
    auto w = window("Front desk");
    signIn(*w, "ana@example.org");
    ASSERT_TRUE(shown(*w, "account-email"));
    EXPECT_EQ(w->find<QLabel>("account-email")->text(), "ana@example.org");
    EXPECT_FALSE(shown(*w, "account-sign-in"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*w, "account-devices-empty"); }));
    EXPECT_EQ(w->find<QLabel>("account-devices-empty")->text(), "No other device uses this account yet.");
    // Whether two-step sign-in is on comes with the account's own details, apart from its devices.
    auto* twoStep = w->find<QLabel>("account-two-step");
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return twoStep->text().startsWith("Off: signing in needs only the emailed code.");
    })) << twoStep->text().toStdString();
    EXPECT_EQ(corvane::testing::accessibilityFaults(w->shell().settingsPage()), "");

    auto other = window("Laptop");
    QTest::qWait(1100);  // the service's wait before a new code to the same address
    runTask(other->hub().startSignIn("ana@example.org"));
    runTask(other->hub().verifySignIn(mailedCode(*service_, "ana@example.org", "sign_in")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hub().online(); }, 20000));
    runTask(w->hub().refreshAccount());
    QCoreApplication::processEvents();
    const QString row = "account-device-" + other->hub().deviceId();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*w, row); }));
    EXPECT_FALSE(shown(*w, "account-devices-empty"));
    const QString subtitle = w->find<QWidget>(row)->findChild<QLabel*>("account-device-subtitle")->text();
    EXPECT_TRUE(subtitle.contains(" · Online")) << subtitle.toStdString();
    EXPECT_TRUE(w->find<QWidget>(row)->accessibleName().startsWith("Laptop, Desk ID "));
}

TEST_F(AccountScreens, ASleepingDeviceOfTheAccountOffersItsWakeButton) {
    auto w = window("Front desk");
    signIn(*w, "ana@example.org");
    auto other = window("Laptop");
    QTest::qWait(1100);  // the service's wait before a new code to the same address
    runTask(other->hub().startSignIn("ana@example.org"));
    runTask(other->hub().verifySignIn(mailedCode(*service_, "ana@example.org", "sign_in")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hub().boundToAccount(); }, 20000));
    const QString deviceId = other->hub().deviceId();
    const Json target = {{"macs", Json::array({"02:77:00:00:00:02"})}, {"network", "192.168.1.0/24"}};
    runTask(other->hub().api("POST", "/v1/devices/me/wol", target));
    runTask(other->hub().goOffline(false));

    const QString button = "wake-button-" + deviceId;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        runTask(w->hub().refreshAccount());
        QCoreApplication::processEvents();
        return shown(*w, button);
    }));
    auto* wake = w->find<QPushButton>(button);
    EXPECT_EQ(wake->text().trimmed(), "Wake up");
    EXPECT_EQ(wake->accessibleName(), "Wake up — Laptop");
    EXPECT_TRUE(wake->isEnabled());
    EXPECT_FALSE(shown(*w, "wake-text-" + deviceId));
    EXPECT_EQ(corvane::testing::accessibilityFaults(w->shell().settingsPage()), "");

    // No desk of the account on the sleeper's network can send the signal: the service says so
    // under the button, which offers the next try.
    ASSERT_TRUE(corvane::testing::doAccessibleAction(wake, QAccessibleActionInterface::pressAction()));
    const QString text = "wake-text-" + deviceId;
    const QString refused =
        "No other desk of your account is online on the same network to send the wake signal.";
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(*w, text) && w->find<QLabel>(text)->text() == refused; }))
        << w->find<QLabel>(text)->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return wake->isEnabled(); }));
}

TEST_F(AccountScreens, SigningOutAsksFirst) {
    auto w = window("Front desk");
    signIn(*w, "ana@example.org");
    w->find<QPushButton>("account-sign-out")->click();
    QDialog* question = openDialog(*w, "sign-out-dialog");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->findChild<QLabel*>("sign-out-text")->text(),
              "This desk goes offline and receives no requests until you sign in again. Its desk ID stays "
              "the same.");
    question->findChild<QPushButton*>("sign-out-cancel")->click();
    QTest::qWait(50);
    EXPECT_TRUE(w->hub().signedIn());

    w->find<QPushButton>("account-sign-out")->click();
    question = openDialog(*w, "sign-out-dialog");
    ASSERT_NE(question, nullptr);
    question->findChild<QPushButton*>("confirm-sign-out")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->hub().signedIn(); }, 10000));
    auto* pages = w->find<QStackedWidget>("pages");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::SignInView*>(pages->currentWidget()) != nullptr; }));
}

TEST_F(AccountScreens, DeletingTakesTheEmailedCodeAndAWrongOneIsRefused) {
    auto w = window("Front desk");
    signIn(*w, "ana@example.org");
    w->find<QPushButton>("account-delete")->click();
    QDialog* dialog = openDialog(*w, "delete-account-dialog");
    ASSERT_NE(dialog, nullptr);
    auto find = [&](const char* key) { return dialog->findChild<QWidget*>(key); };
    auto button = [&](const char* key) { return dialog->findChild<QPushButton*>(key); };
    EXPECT_EQ(dialog->findChild<QLabel*>("delete-intro")->text(),
              "This deletes ana@example.org and cannot be undone.");
    EXPECT_TRUE(find("delete-send-note")->isVisible());
    EXPECT_FALSE(find("delete-live")->isVisible()) << "no session runs";
    EXPECT_FALSE(find("delete-code")->isVisible());
    EXPECT_FALSE(button("delete-confirm")->isVisible());
    EXPECT_EQ(corvane::testing::accessibilityFaults(dialog), "");

    button("delete-send")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("delete-code")->isVisible(); }, 10000));
    EXPECT_FALSE(find("delete-send-note")->isVisible());
    EXPECT_EQ(dialog->findChild<QLabel*>("delete-sent")->text(),
              "We sent a 6-digit code to ana@example.org. It expires in 10 minutes.");
    EXPECT_FALSE(button("delete-resend")->isEnabled()) << "a new code waits";
    EXPECT_TRUE(button("delete-resend")->text().startsWith("Send a new code in "));
    const QString code = mailedCode(*service_, "ana@example.org", "account_deletion");
    ASSERT_EQ(code.size(), 6);

    auto* field = dialog->findChild<QLineEdit*>("delete-code");
    QTest::keyClicks(field, "12a34");
    EXPECT_EQ(field->text(), "1234") << "digits only";
    EXPECT_FALSE(button("delete-confirm")->isEnabled());
    const QString wrong = code == "000000" ? "111111" : "000000";
    field->clear();
    QTest::keyClicks(field, wrong + "9");
    EXPECT_EQ(field->text(), wrong) << "at most the code's length";
    EXPECT_TRUE(w->hub().signedIn()) << "a whole code does not delete by itself";
    ASSERT_TRUE(button("delete-confirm")->isEnabled());
    button("delete-confirm")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return find("delete-problem")->isVisible(); }, 10000));
    EXPECT_EQ(dialog->findChild<QLabel*>("delete-problem")->text(), "That code is not right.");
    EXPECT_TRUE(find("delete-note")->isVisible());
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(w->hub().signedIn());

    QTest::keyClicks(field, code);
    button("delete-confirm")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->hub().signedIn(); }, 10000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w->window.findChild<QDialog*>("delete-account-dialog") == nullptr; }));
    auto* pages = w->find<QStackedWidget>("pages");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::SignInView*>(pages->currentWidget()) != nullptr; }));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return w->find<QLabel>("sign-in-notice")->text() == "Your account was deleted."; }));
}

TEST_F(AccountScreens, CancelDropsTheDeletionCode) {
    auto w = window("Front desk");
    signIn(*w, "ana@example.org");
    w->find<QPushButton>("account-delete")->click();
    QDialog* dialog = openDialog(*w, "delete-account-dialog");
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>("delete-send")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w->hub().accountState().deletionChallengeId.has_value(); }, 10000));
    dialog->findChild<QPushButton*>("delete-cancel")->click();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return w->window.findChild<QDialog*>("delete-account-dialog") == nullptr; }));
    EXPECT_FALSE(w->hub().accountState().deletionChallengeId.has_value());
    EXPECT_TRUE(w->hub().signedIn());
}

// After signing out, the sign-in view that takes the pages' place offers the address last used,
// though the window was built before anyone signed in.
TEST_F(AccountScreens, AfterSigningOutTheSignInViewOffersTheLastAddress) {
    auto w = window("Front desk");
    auto* pages = w->find<QStackedWidget>("pages");
    ASSERT_NE(qobject_cast<ui::SignInView*>(pages->currentWidget()), nullptr);
    EXPECT_EQ(w->find<QLineEdit>("sign-in-email")->text(), "");
    signIn(*w, "ana@example.org");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::SignInView*>(pages->currentWidget()) == nullptr; }));
    runTask(w->hub().signOut());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::SignInView*>(pages->currentWidget()) != nullptr; }));
    EXPECT_TRUE(w->find<QWidget>("sign-in-email-step")->isVisible());
    EXPECT_EQ(w->find<QLineEdit>("sign-in-email")->text(), "ana@example.org");
}

// While the service has accounts, Settings has the web console's address: empty shows the one
// that follows from the control server, a safe address is taken, another is refused under the
// field and changes nothing.
TEST_F(AccountScreens, TheWebConsoleAddressIsSetInSettingsWhileAccountsAreOn) {
    auto w = window("Front desk");
    w->continueWithoutAccount();
    showSettings(*w);
    ASSERT_TRUE(w->hub().accountsOn());
    ASSERT_TRUE(shown(*w, "web-origin"));
    auto* field = w->find<QLineEdit>("web-origin");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(field->placeholderText(), w->hub().derivedWebOrigin());
    EXPECT_EQ(field->accessibleName(), "Web console");

    field->setFocus();
    QTest::keyClicks(field, "https://console.example.org/");
    QCoreApplication::processEvents();
    EXPECT_EQ(w->hub().webOrigin(), "https://console.example.org");
    EXPECT_FALSE(shown(*w, "web-origin-error"));

    field->selectAll();
    QTest::keyClicks(field, "http://console.example.org");
    QCoreApplication::processEvents();
    EXPECT_EQ(w->hub().webOrigin(), "https://console.example.org");
    ASSERT_TRUE(shown(*w, "web-origin-error"));
    EXPECT_EQ(w->find<QLabel>("web-origin-error")->text(), "Use HTTPS, or HTTP on localhost for development");
    EXPECT_EQ(corvane::testing::accessibilityFaults(w->shell().settingsPage()), "");
}

// Home: typing the desk ID of a sleeping desk of the account offers to wake it, and to connect
// once it is online; another ID takes the help away.
TEST_F(AccountScreens, HomeOffersToWakeATypedDeskOfTheAccount) {
    auto w = window("Front desk");
    signIn(*w, "ana@example.org");
    auto other = window("Laptop");
    QTest::qWait(1100);  // the service's wait before a new code to the same address
    runTask(other->hub().startSignIn("ana@example.org"));
    runTask(other->hub().verifySignIn(mailedCode(*service_, "ana@example.org", "sign_in")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return other->hub().boundToAccount(); }, 20000));
    const QString deviceId = other->hub().deviceId();
    const QString laptopId = other->hub().publicId();
    const Json target = {{"macs", Json::array({"02:77:00:00:00:02"})}, {"network", "192.168.1.0/24"}};
    runTask(other->hub().api("POST", "/v1/devices/me/wol", target));
    runTask(other->hub().goOffline(false));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        runTask(w->hub().refreshAccount());
        const auto desk = w->hub().accountDeskById(laptopId);
        return desk && desk->wakeable();
    }));

    w->state().selectPage(0);
    QCoreApplication::processEvents();
    auto* field = w->find<QLineEdit>("connect-target");
    field->setFocus();
    QTest::keyClicks(field, laptopId);
    QCoreApplication::processEvents();
    ASSERT_TRUE(shown(*w, "connect-wake-note"));
    EXPECT_EQ(w->find<QLabel>("connect-wake-note")->text(), "Laptop is offline. Wake-on-LAN is on for it.");
    // The account panel of Settings has its own button for the desk: the one on Home is the
    // connect panel's.
    auto* panel = w->find<QWidget>("connect-panel");
    auto* wake = panel->findChild<QPushButton*>("wake-button-" + deviceId);
    ASSERT_NE(wake, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return wake->isVisible(); }));
    EXPECT_EQ(wake->text().trimmed(), "Wake up and connect");
    EXPECT_TRUE(wake->isEnabled());
    EXPECT_EQ(corvane::testing::accessibilityFaults(w->find<QWidget>("connect-panel")), "");

    QTest::keyClick(field, Qt::Key_Backspace);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown(*w, "connect-wake-note"));
    EXPECT_EQ(panel->findChild<QPushButton*>("wake-button-" + deviceId), nullptr);
}
