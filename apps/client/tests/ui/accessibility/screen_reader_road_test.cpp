// Dialogs opened and answered again and again while a screen reader reads the application over the
// accessibility bus: from Settings the account's deletion and the sign-out question, on the sign-in
// view the server dialog; on a host with unattended access and a password, "Password permissions"
// followed by attended requests (the consent dialog and the screen picker); and the dialogs of
// Devices and Settings. The reader asks about every element that changes and walks the whole tree
// after each change; the process must live through it all, and every dialog stands over its own
// window (its transient parent), centred.
#include <gtest/gtest.h>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "service.h"
#include "tests/ui/accessibility/screen_reader.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/pages/sign_in_view.h"
#include "unattended/policy.h"

using namespace corvane;
using corvane::testing::runTask;
using corvane::testing::ScreenReader;
using corvane::testing::ShellWindow;

namespace {

constexpr int kRounds = 5;

class ScreenReaderRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server and D-Bus session";
        }
        corvane::testing::screenReaderApp();
    }

    void startService(service::AccountsMode accounts) {
        service::ServiceConfig config;
        config.port = 0;
        config.accounts = accounts;
        config.limits.resendWaitMs = 1000;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }

    std::unique_ptr<ShellWindow> window(const QString& name) {
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 760), endpoint_, name);
        // Without media: the road is about the dialogs, not the picture.
        w->hub().startPeer = [](DeskClient&) -> QCoro::Task<> { co_return; };
        w->hub().captureScreen = [](DeskClient&, std::optional<QString>, bool) -> QCoro::Task<bool> {
            co_return false;
        };
        runTask(w->hub().initialize());
        return w;
    }

    QString mailedCode(const QString& email) {
        const auto entries = service_->outbox(email.toStdString());
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->purpose == "sign_in") {
                return QString::fromStdString(it->code);
            }
        }
        return {};
    }

    static bool signInShown(ShellWindow& w) {
        return qobject_cast<ui::SignInView*>(w.find<QStackedWidget>("pages")->currentWidget()) != nullptr;
    }

    void signIn(ShellWindow& w, const QString& email) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return signInShown(w); }, 20000));
        auto* field = w.find<QLineEdit>("sign-in-email");
        field->clear();
        QTest::keyClicks(field, email);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return w.find<QWidget>("sign-in-code-step")->isVisible(); }, 10000));
        QTest::keyClicks(w.find<QLineEdit>("sign-in-code"), mailedCode(email));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !signInShown(w) && w.hub().online(); }, 20000));
    }

    static QDialog* shownDialog(ShellWindow& w, const char* key) {
        QDialog* found = nullptr;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                found = w.window.findChild<QDialog*>(QString::fromLatin1(key));
                return found != nullptr && found->isVisible();
            },
            20000));
        return found != nullptr && found->isVisible() ? found : nullptr;
    }

    static bool dialogGone(ShellWindow& w, const char* key) {
        return QTest::qWaitFor(
            [&] {
                auto* found = w.window.findChild<QDialog*>(QString::fromLatin1(key));
                return found == nullptr || !found->isVisible();
            },
            20000);
    }

    // A dialog stands over the window it belongs to: that window is its transient parent (a window
    // manager places it by that), and it opens centred over it.
    static void expectOverItsWindow(QDialog* dialog, ShellWindow& w) {
        ASSERT_NE(dialog->windowHandle(), nullptr);
        EXPECT_EQ(dialog->windowHandle()->transientParent(), w.window.windowHandle());
        EXPECT_EQ(dialog->parentWidget()->window(), &w.window);
        const QPoint off = dialog->geometry().center() - w.window.geometry().center();
        EXPECT_LE(off.manhattanLength(), 2)
            << dialog->objectName().toStdString() << " opens at " << dialog->x() << "," << dialog->y()
            << ", its window at " << w.window.x() << "," << w.window.y();
    }

    static void press(QDialog* dialog, const char* key) {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        button->click();
    }

    // Opens a dialog from its button on the window, lets the reader read it, answers it with the
    // answer's button, and lets the reader read what follows.
    static void openAndAnswer(ShellWindow& w, ScreenReader& reader, const char* button, const char* key,
                              const char* answer) {
        SCOPED_TRACE(key);
        QPushButton* opener = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            opener = w.find<QPushButton>(QString::fromLatin1(button));
            return opener != nullptr && opener->isVisible() && opener->isEnabled();
        })) << button;
        opener->click();
        QDialog* dialog = shownDialog(w, key);
        ASSERT_NE(dialog, nullptr);
        expectOverItsWindow(dialog, w);
        ASSERT_TRUE(reader.readOn());
        ASSERT_NO_FATAL_FAILURE(press(dialog, answer));
        ASSERT_TRUE(dialogGone(w, key));
        ASSERT_TRUE(reader.readOn());
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
};

}  // namespace

// Settings: the sign-out question, cancelled and confirmed five times each while the reader reads;
// after each sign-out the sign-in view is on screen in the window that stays.
TEST_F(ScreenReaderRoad, TheSignOutQuestionClosesSafelyWhileAReaderReads) {
    ASSERT_NO_FATAL_FAILURE(startService(service::AccountsMode::Required));
    auto w = window("Laptop");
    ScreenReader reader;
    ASSERT_TRUE(reader.reading());
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        if (round > 0) {
            QTest::qWait(1100);  // the service's wait before a new code to the same address
        }
        ASSERT_NO_FATAL_FAILURE(signIn(*w, "ana@example.org"));
        w->state().selectPage(3);
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*w, reader, "account-delete", "delete-account-dialog", "delete-cancel"));
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*w, reader, "account-sign-out", "sign-out-dialog", "sign-out-cancel"));
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*w, reader, "account-sign-out", "sign-out-dialog", "confirm-sign-out"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return signInShown(*w) && !w->hub().online(); }, 10000));
        ASSERT_TRUE(reader.readOn());
        EXPECT_TRUE(w->window.isVisible());
        EXPECT_TRUE(w->find<QWidget>("sign-in-view")->isVisible());
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*w, reader, "sign-in-change-server", "server-dialog", "sign-in-server-cancel"));
    }
}

// A host with unattended access and a password: "Password permissions" opened and cancelled five
// times, then five attended requests, each answered on the consent dialog and on the screen
// picker, while the reader reads the host.
TEST_F(ScreenReaderRoad, TheHostsPromptsCloseSafelyWhileAReaderReads) {
    ASSERT_NO_FATAL_FAILURE(startService(service::AccountsMode::Off));
    auto controller = window("Laptop");
    auto host = window("Office PC");
    for (ShellWindow* w : {controller.get(), host.get()}) {
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return w->hub().online() && !w->hub().publicId().isEmpty(); }, 20000));
    }
    runTask(host->hub().enableUnattended());
    runTask(host->hub().setUnattendedPassword(QStringLiteral("correct horse battery")), 30000);
    ASSERT_NE(host->hub().policy().password, nullptr);
    ScreenReader reader;
    ASSERT_TRUE(reader.reading());

    host->state().selectPage(3);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(
            openAndAnswer(*host, reader, "password-permissions", "capability-dialog", "capability-cancel"));
    }

    host->state().selectPage(0);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        controller->state().selectPage(0);
        auto* field = controller->find<QLineEdit>("connect-target");
        field->selectAll();
        QTest::keyClicks(field, host->hub().publicId());
        // With the bridge on, keys reach the field once the accessibility bus has seen them.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QString(field->text()).remove(' ') == host->hub().publicId(); }, 20000));
        auto* connect = controller->find<QPushButton>("connect-button");
        ASSERT_TRUE(QTest::qWaitFor([&] { return connect->isEnabled(); }));
        connect->click();
        QDialog* consent = shownDialog(*host, "consent-dialog");
        ASSERT_NE(consent, nullptr);
        expectOverItsWindow(consent, *host);
        ASSERT_TRUE(reader.readOn());
        ASSERT_NO_FATAL_FAILURE(press(consent, "consent-accept"));
        ASSERT_TRUE(dialogGone(*host, "consent-dialog"));
        QDialog* picker = shownDialog(*host, "screen-picker");
        ASSERT_NE(picker, nullptr);
        expectOverItsWindow(picker, *host);
        ASSERT_TRUE(reader.readOn());
        ASSERT_NO_FATAL_FAILURE(press(picker, "screen-picker-cancel"));
        ASSERT_TRUE(dialogGone(*host, "screen-picker"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !controller->hub().session() && !host->hub().session(); }, 20000));
        ASSERT_TRUE(reader.readOn());
    }
    EXPECT_TRUE(host->window.isVisible());
}

// The dialogs of Devices and Settings, each opened and cancelled five times while the reader
// reads, on a desk with unattended access and a password.
TEST_F(ScreenReaderRoad, ThePagesDialogsCloseSafelyWhileAReaderReads) {
    struct Opened {
        int page;
        const char* button;
        const char* dialog;
        const char* cancel;
    };
    const Opened dialogs[] = {
        {1, "devices-save", "save-desk-dialog", "save-desk-cancel"},
        {3, "unattended-set-password", "unattended-password-dialog", "unattended-password-cancel"},
        {3, "password-permissions", "capability-dialog", "capability-cancel"},
        {3, "remove-password", "unattended-confirm", "unattended-confirm-cancel"},
    };
    ASSERT_NO_FATAL_FAILURE(startService(service::AccountsMode::Off));
    auto w = window("Office PC");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->hub().online() && !w->hub().publicId().isEmpty(); }, 20000));
    runTask(w->hub().enableUnattended());
    runTask(w->hub().setUnattendedPassword(QStringLiteral("correct horse battery")), 30000);
    ScreenReader reader;
    ASSERT_TRUE(reader.reading());
    for (const Opened& opened : dialogs) {
        SCOPED_TRACE(opened.dialog);
        w->state().selectPage(opened.page);
        for (int round = 0; round < kRounds; ++round) {
            SCOPED_TRACE(round);
            ASSERT_NO_FATAL_FAILURE(openAndAnswer(*w, reader, opened.button, opened.dialog, opened.cancel));
        }
    }
    EXPECT_TRUE(w->window.isVisible());
}
