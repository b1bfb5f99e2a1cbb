// Two main windows against a local service that requires an account: two desks of one account sign
// in through the sign-in view with the e-mailed code; one saves the other desk on Devices and connects from
// there, finds the session in History with its duration and "Connect again", signs
// out from Settings, signs in again and deletes its account with the code the service mailed.
#include <gtest/gtest.h>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "service.h"
#include "tests/ui/shell/shell_fixture.h"
#include "tests/ui/shell/sign_in_steps.h"
#include "wire/desk_ids.h"

using namespace corvane;
using corvane::testing::mailedCode;
using corvane::testing::runTask;
using corvane::testing::ShellWindow;
using corvane::testing::signInByView;
using corvane::testing::signInShown;

namespace {

class AccountRoad : public ::testing::Test {
protected:
    void SetUp() override {
        corvane::testing::offscreenApp();
        service::ServiceConfig config;
        config.port = 0;
        config.accounts = service::AccountsMode::Required;
        config.limits.resendWaitMs = 1000;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }

    std::unique_ptr<ShellWindow> window(const QString& name) {
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 900), endpoint_, name);
        // Sessions run without media: the road is about the pages, not the picture.
        w->hub().startPeer = [](DeskClient&) -> QCoro::Task<> { co_return; };
        w->hub().captureScreen = [](DeskClient&, std::optional<QString>, bool) -> QCoro::Task<bool> {
            co_return false;
        };
        runTask(w->hub().initialize());
        return w;
    }

    static QDialog* openDialog(ShellWindow& w, const QString& key) {
        QDialog* found = nullptr;
        static_cast<void>(QTest::qWaitFor([&] {
            found = w.window.findChild<QDialog*>(key);
            return found != nullptr && found->isVisible();
        }));
        return found;
    }

    static QList<QWidget*> shown(ShellWindow& w, const QString& key) {
        QList<QWidget*> found;
        for (QWidget* widget : w.window.findChildren<QWidget*>(key)) {
            if (widget->isVisible()) {
                found << widget;
            }
        }
        return found;
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
};

}  // namespace

TEST_F(AccountRoad, SaveConnectFromDevicesSeeHistoryThenSignOutAndDelete) {
    // Both desks belong to one account, so each sees whether the other is online.
    auto host = window("Office PC");
    signInByView(*host, *service_, "ana@example.org");
    QTest::qWait(1100);  // the service's wait before a new code to the same address
    auto controller = window("Laptop");
    signInByView(*controller, *service_, "ana@example.org");
    const QString hostId = host->hub().publicId();
    ASSERT_FALSE(hostId.isEmpty());

    // Devices: save the host's desk ID under a name; the row tells that the host is online.
    controller->state().selectPage(1);
    QCoreApplication::processEvents();
    controller->find<QPushButton>("devices-save")->click();
    QDialog* save = openDialog(*controller, "save-desk-dialog");
    ASSERT_NE(save, nullptr);
    QTest::keyClicks(save->findChild<QLineEdit*>("save-desk-name"), "Office");
    QTest::keyClicks(save->findChild<QLineEdit*>("save-desk-id"), hostId);
    save->findChild<QPushButton*>("save-desk-save")->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !shown(*controller, "saved-desk-" + hostId).isEmpty(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* status = controller->find<QLabel>("entry-status-text-" + hostId);
            return status != nullptr && status->isVisible() && status->text() == "Online";
        },
        10000));
    auto* connect = controller->find<QPushButton>("entry-connect-" + hostId);
    ASSERT_NE(connect, nullptr);
    EXPECT_TRUE(connect->isEnabled());

    // Connect from the saved desk; the host approves and the session runs, then ends.
    connect->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->hub().pending(); }, 10000));
    runTask(host->hub().consent(true, std::nullopt, ConsentChoice{}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->hub().active() && controller->hub().active(); }, 10000));
    QTest::qWait(1100);  // a duration of at least a second
    runTask(controller->hub().end(QStringLiteral("user")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !controller->hub().session() && !host->hub().session(); }, 10000));

    // History: the session with its duration, and "Connect again" fills Home with the desk.
    controller->state().selectPage(2);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !shown(*controller, "history-connect-again").isEmpty(); }, 10000));
    const auto when = shown(*controller, "history-when");
    ASSERT_FALSE(when.isEmpty());
    EXPECT_TRUE(qobject_cast<QLabel*>(when.front())->text().contains(" · lasted "))
        << qobject_cast<QLabel*>(when.front())->text().toStdString();
    qobject_cast<QPushButton*>(shown(*controller, "history-connect-again").front())->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller->state().page(), 0);
    EXPECT_EQ(controller->state().deskIdText(), formatDeskId(hostId));

    // Settings: sign out after the question; the sign-in view takes the window.
    controller->state().selectPage(3);
    QCoreApplication::processEvents();
    controller->find<QPushButton>("account-sign-out")->click();
    QDialog* question = openDialog(*controller, "sign-out-dialog");
    ASSERT_NE(question, nullptr);
    question->findChild<QPushButton*>("confirm-sign-out")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signInShown(*controller); }, 10000));
    EXPECT_FALSE(controller->hub().online());

    // Back in, then the account goes with its e-mailed code.
    QTest::qWait(1100);  // the service's wait before a new code
    signInByView(*controller, *service_, "ana@example.org");
    controller->state().selectPage(3);
    QCoreApplication::processEvents();
    controller->find<QPushButton>("account-delete")->click();
    QDialog* deletion = openDialog(*controller, "delete-account-dialog");
    ASSERT_NE(deletion, nullptr);
    deletion->findChild<QPushButton*>("delete-send")->click();
    auto* code = deletion->findChild<QLineEdit*>("delete-code");
    ASSERT_TRUE(QTest::qWaitFor([&] { return code->isVisible(); }, 10000));
    QTest::keyClicks(code, mailedCode(*service_, "ana@example.org", "account_deletion"));
    deletion->findChild<QPushButton*>("delete-confirm")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signInShown(*controller); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller->find<QLabel>("sign-in-notice")->text() == "Your account was deleted."; }));
}

// Signing out again and again: each time the sign-in view takes the pages' place in a window that
// stays on screen, with the keyboard in its e-mail field.
TEST_F(AccountRoad, EverySignOutLeavesTheSignInViewOnScreen) {
    auto w = window("Laptop");
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            QTest::qWait(1100);  // the service's wait before a new code to the same address
        }
        signInByView(*w, *service_, "ana@example.org");
        w->state().selectPage(3);
        QCoreApplication::processEvents();
        w->find<QPushButton>("account-sign-out")->click();
        QDialog* question = openDialog(*w, "sign-out-dialog");
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowTitle(), "Sign out of Corvane?");
        auto* confirm = question->findChild<QPushButton*>("confirm-sign-out");
        confirm->setFocus();
        QTest::keyClick(confirm, Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return signInShown(*w) && !w->hub().online(); }, 10000));
        QTest::qWait(300);  // what the end of the dialog and of the link bring
        EXPECT_TRUE(w->window.isVisible());
        EXPECT_FALSE(w->window.isMinimized());
        EXPECT_TRUE(w->find<QWidget>("sign-in-view")->isVisible());
        auto* email = w->find<QLineEdit>("sign-in-email");
        EXPECT_TRUE(email->isVisible());
        EXPECT_EQ(w->window.focusWidget(), email) << "the keyboard is in the e-mail field";
        EXPECT_TRUE(w->find<QPushButton>("sign-in-send")->isVisible());
        EXPECT_EQ(w->window.findChild<QDialog*>("sign-out-dialog"), nullptr) << "the question is gone";
    }
}
