// Unattended access end to end through the screens: the host turns it on from its Settings page,
// sets a password and an authenticator (the test reads the key the dialog shows and computes the
// code as an authenticator app would), the other desk connects unattended and answers the password
// and code prompts, and the session runs without anyone answering on the host; a cancelled prompt
// ends the attempt as a cancelled sign-in.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "corvane/testing/run_task.h"
#include "corvane/testing/wait_until.h"
#include "desk/desk_client.h"
#include "service.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/shell/shell_state.h"
#include "unattended/policy.h"
#include "unattended/totp.h"

using namespace corvane;
using corvane::testing::ShellWindow;
using corvane::testing::waitUntil;

namespace {

constexpr int kSignInPatience = 30000;
const QString kRoadPassword = QStringLiteral("correct horse battery");

class UnattendedRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {
            GTEST_SKIP() << "needs the harness's X server";
        }
        corvane::testing::offscreenApp();
        qunsetenv("CORVANE_INPUT_BACKEND");
        qputenv("CORVANE_INPUT_HELPER", CORVANE_INPUT_BINARY);
        service::ServiceConfig config;
        config.port = 0;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
        controller_ = online("Laptop");
        host_ = online("Office PC");
        ASSERT_TRUE(waitUntil([&] { return !host_->hub().initializing(); }));
    }
    void TearDown() override { qunsetenv("CORVANE_INPUT_HELPER"); }

    std::unique_ptr<ShellWindow> online(const QString& name) {
        auto w = std::make_unique<ShellWindow>("dark", "en", QSize(1000, 760), endpoint_, name);
        corvane::testing::runTask(w->hub().initialize());
        EXPECT_TRUE(waitUntil([&] { return w->hub().online() && !w->hub().publicId().isEmpty(); }, 20000));
        w->continueWithoutAccount();
        return w;
    }

    static QDialog* dialog(ShellWindow& w, const char* key) {
        auto* found = w.find<QDialog>(QString::fromLatin1(key));
        return found != nullptr && found->isVisible() ? found : nullptr;
    }
    static QDialog* awaitDialog(ShellWindow& w, const char* key) {
        QDialog* found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = dialog(w, key)) != nullptr; }, 10000)) << key;
        return found;
    }
    template <typename T>
    static T* child(QWidget* parent, const char* key) {
        T* found = parent != nullptr ? parent->findChild<T*>(QString::fromLatin1(key)) : nullptr;
        EXPECT_NE(found, nullptr) << key;
        return found;
    }

    // The host's own screens: Settings, the switch, the warning, the password and the authenticator.
    void setUpHost() {
        host_->state().selectPage(3);
        host_->find<QCheckBox>("unattended-enable")->click();
        QDialog* consent = awaitDialog(*host_, "unattended-consent-dialog");
        ASSERT_NE(consent, nullptr);
        child<QCheckBox>(consent, "consent-understood")->click();
        child<QPushButton>(consent, "consent-enable")->click();
        ASSERT_TRUE(waitUntil([&] { return host_->hub().policy().enabled; }, 10000));

        ASSERT_TRUE(
            waitUntil([&] { return host_->find<QPushButton>("unattended-set-password")->isVisible(); }));
        host_->find<QPushButton>("unattended-set-password")->click();
        QDialog* password = awaitDialog(*host_, "unattended-password-dialog");
        ASSERT_NE(password, nullptr);
        for (const char* field : {"unattended-password", "unattended-password-confirm"}) {
            QTest::keyClicks(child<QLineEdit>(password, field), kRoadPassword);
        }
        child<QCheckBox>(password, "consent-understood")->click();
        child<QPushButton>(password, "unattended-password-save")->click();
        ASSERT_TRUE(waitUntil([&] { return host_->hub().policy().password != nullptr; }, 30000));

        host_->find<QCheckBox>("unattended-totp")->click();
        QDialog* setup = awaitDialog(*host_, "totp-setup");
        ASSERT_NE(setup, nullptr);
        unattended::TotpConfig shown;
        shown.secret = child<QPlainTextEdit>(setup, "totp-secret")->toPlainText().remove(QLatin1Char(' '));
        ASSERT_TRUE(shown.secretBytes().has_value()) << shown.secret.toStdString();
        QTest::keyClicks(child<QLineEdit>(setup, "totp-confirm-code"), codeNow(*shown.secretBytes()));
        child<QPushButton>(setup, "totp-turn-on")->click();
        ASSERT_TRUE(waitUntil([&] { return host_->hub().policy().totp != nullptr; }, 10000));
        secret_ = *shown.secretBytes();
        setupStep_ = unattended::Totp::stepAt(QDateTime::currentDateTimeUtc());
        ASSERT_TRUE(waitUntil([&] { return host_->hub().advertiseUnattended(); }, 10000));
    }

    static QString codeNow(const QByteArray& secret) {
        return unattended::Totp::code(secret, unattended::Totp::stepAt(QDateTime::currentDateTimeUtc()));
    }

    // The controller asks for an unattended session from Home.
    void connectUnattended() {
        controller_->state().selectPage(0);
        controller_->find<QPushButton>("mode-unattended")->click();
        auto* field = controller_->find<QLineEdit>("connect-target");
        field->selectAll();
        QTest::keyClicks(field, host_->hub().publicId());
        auto* connect = controller_->find<QPushButton>("connect-button");
        ASSERT_TRUE(waitUntil([&] { return connect->isEnabled(); }));
        QTest::mouseClick(connect, Qt::LeftButton);
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
    std::unique_ptr<ShellWindow> controller_;
    std::unique_ptr<ShellWindow> host_;
    QByteArray secret_;
    std::int64_t setupStep_ = 0;
};

TEST_F(UnattendedRoad, PasswordAndCodeOpenTheDeskWithNobodyThere) {
    ASSERT_NO_FATAL_FAILURE(setUpHost());
    // A code counts once: the one that turned the authenticator on cannot sign in as well.
    ASSERT_TRUE(waitUntil(
        [&] { return unattended::Totp::stepAt(QDateTime::currentDateTimeUtc()) > setupStep_; }, 35000));

    ASSERT_NO_FATAL_FAILURE(connectUnattended());
    QDialog* password = awaitDialog(*controller_, "password-prompt");
    ASSERT_NE(password, nullptr);
    QTest::keyClicks(child<QLineEdit>(password, "controller-password"), kRoadPassword);
    child<QPushButton>(password, "password-prompt-sign-in")->click();
    QDialog* code = awaitDialog(*controller_, "code-prompt");
    ASSERT_NE(code, nullptr);
    QTest::keyClicks(child<QLineEdit>(code, "controller-code"), codeNow(secret_));
    child<QPushButton>(code, "code-prompt-sign-in")->click();
    const bool signedIn = waitUntil(
        [&] { return host_->hub().hostAuthorized() && host_->hub().sessionUnattended(); }, kSignInPatience);
    ASSERT_TRUE(signedIn) << "host session " << host_->hub().session().has_value() << " authorized "
                          << host_->hub().hostAuthorized() << " unattended "
                          << host_->hub().sessionUnattended() << " controller session "
                          << controller_->hub().session().has_value() << " controller end "
                          << controller_->hub().endReason().toStdString() << " code prompt "
                          << (dialog(*controller_, "code-prompt") != nullptr) << " password prompt "
                          << (dialog(*controller_, "password-prompt") != nullptr);
    EXPECT_EQ(dialog(*host_, "consent-dialog"), nullptr);  // nobody answered on the host
    ASSERT_TRUE(waitUntil([&] { return controller_->hub().session().has_value(); }));

    // On the host, the password admitted this session: changing what password sessions may do
    // says that saving ends it. Cancelled, nothing changes and the session goes on.
    host_->state().selectPage(3);
    auto* permissions = host_->find<QPushButton>("password-permissions");
    ASSERT_TRUE(waitUntil([&] { return permissions->isVisible() && permissions->isEnabled(); }));
    permissions->click();
    QDialog* capabilities = awaitDialog(*host_, "capability-dialog");
    ASSERT_NE(capabilities, nullptr);
    auto* note = capabilities->findChild<QLabel*>("capability-note");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith("Saving ends the current session with Laptop."))
        << note->text().toStdString();
    child<QPushButton>(capabilities, "capability-cancel")->click();
    ASSERT_TRUE(waitUntil([&] { return dialog(*host_, "capability-dialog") == nullptr; }));
    EXPECT_TRUE(host_->hub().sessionUnattended());
    controller_->find<QPushButton>("session-stop")->click();
    ASSERT_TRUE(waitUntil([&] { return !controller_->hub().session() && !host_->hub().session(); }, 10000));

    // Asked again, the controller cancels the password prompt: the attempt ends as cancelled.
    ASSERT_NO_FATAL_FAILURE(connectUnattended());
    password = awaitDialog(*controller_, "password-prompt");
    ASSERT_NE(password, nullptr);
    child<QPushButton>(password, "password-prompt-cancel")->click();
    ASSERT_TRUE(waitUntil([&] { return !controller_->hub().session(); }, 10000));
    // The host learns why: the controller cancelled its sign-in.
    EXPECT_TRUE(waitUntil([&] { return !host_->hub().session(); }, 10000));
    EXPECT_TRUE(waitUntil([&] { return host_->hub().endReason() == "authentication_cancelled"; }, 10000))
        << host_->hub().endReason().toStdString();
}

// An unattended session asked for in an extra tab: its prompts open for that tab, step aside while
// the window shows another tab, and come back when it returns. After a switch the window made by
// itself they leave the keyboard alone; the answers reach the tab's own session, not the hub.
TEST_F(UnattendedRoad, AnExtraTabsSignInFollowsItsTab) {
    ASSERT_NO_FATAL_FAILURE(setUpHost());
    ASSERT_TRUE(waitUntil(
        [&] { return unattended::Totp::stepAt(QDateTime::currentDateTimeUtc()) > setupStep_; }, 35000));
    ui::ShellState& state = controller_->state();
    state.openTab(host_->hub().publicId(), true);
    ASSERT_EQ(controller_->hub().satellites().size(), 1);
    DeskClient* tab = controller_->hub().satellites().first();
    QDialog* password = awaitDialog(*controller_, "password-prompt");
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(tab->passwordRequested());

    // The window shows this desk's own tab: the prompt closes without answering, and the tab's
    // chip counts down to the host's deadline.
    state.showTab(nullptr, true);
    ASSERT_TRUE(waitUntil([&] { return dialog(*controller_, "password-prompt") == nullptr; }));
    EXPECT_TRUE(tab->passwordRequested());
    auto* ask = controller_->find<QLabel>("session-tab-ask-1");
    ASSERT_NE(ask, nullptr);
    EXPECT_TRUE(ask->text().startsWith("· Password requested, ") && ask->text().endsWith(" left"))
        << ask->text().toStdString();

    // Back on the tab by the window's own doing: the prompt opens again but does not take the keys.
    state.showTab(tab, true);
    password = awaitDialog(*controller_, "password-prompt");
    ASSERT_NE(password, nullptr);
    auto* field = child<QLineEdit>(password, "controller-password");
    QTest::qWait(100);
    EXPECT_FALSE(field->hasFocus());
    field->setFocus();
    QTest::keyClicks(field, kRoadPassword);
    child<QPushButton>(password, "password-prompt-sign-in")->click();
    QDialog* code = awaitDialog(*controller_, "code-prompt");
    ASSERT_NE(code, nullptr);
    EXPECT_TRUE(tab->codeRequested());
    QTest::keyClicks(child<QLineEdit>(code, "controller-code"), codeNow(secret_));
    child<QPushButton>(code, "code-prompt-sign-in")->click();
    ASSERT_TRUE(waitUntil([&] { return host_->hub().hostAuthorized() && host_->hub().sessionUnattended(); },
                          kSignInPatience));
    EXPECT_TRUE(tab->session().has_value());
    EXPECT_FALSE(controller_->hub().session().has_value());
    EXPECT_EQ(dialog(*host_, "consent-dialog"), nullptr);
}

// A device trusted from an attended session opens the desk later without a password: the host
// presses "Trust this device", the controller lets it, the host chooses what the device may do, and
// the next unattended request signs in with the device's key alone.
TEST_F(UnattendedRoad, ATrustedDeviceOpensTheDeskWithoutAPassword) {
    host_->state().selectPage(3);
    host_->find<QCheckBox>("unattended-enable")->click();
    QDialog* consent = awaitDialog(*host_, "unattended-consent-dialog");
    ASSERT_NE(consent, nullptr);
    child<QCheckBox>(consent, "consent-understood")->click();
    child<QPushButton>(consent, "consent-enable")->click();
    ASSERT_TRUE(waitUntil([&] { return host_->hub().policy().enabled; }, 10000));

    // An attended session, answered at the host.
    controller_->state().selectPage(0);
    auto* field = controller_->find<QLineEdit>("connect-target");
    field->selectAll();
    QTest::keyClicks(field, host_->hub().publicId());
    auto* connect = controller_->find<QPushButton>("connect-button");
    ASSERT_TRUE(waitUntil([&] { return connect->isEnabled(); }));
    QTest::mouseClick(connect, Qt::LeftButton);
    QDialog* request = awaitDialog(*host_, "consent-dialog");
    ASSERT_NE(request, nullptr);
    child<QPushButton>(request, "consent-accept")->click();
    QDialog* picker = awaitDialog(*host_, "screen-picker");
    ASSERT_NE(picker, nullptr);
    const QList<QPushButton*> screens =
        picker->findChildren<QPushButton*>(QRegularExpression("^source-screen:"));
    ASSERT_FALSE(screens.isEmpty());
    screens.first()->click();
    ASSERT_TRUE(
        waitUntil([&] { return controller_->hub().active() && host_->hub().active(); }, kSignInPatience));

    QPushButton* trust = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            trust = host_->find<QPushButton>("trust-device");
            return trust != nullptr && trust->isVisible() && trust->isEnabled();
        },
        10000));
    trust->click();
    if (waitUntil([&] { return dialog(*host_, "widening-confirm") != nullptr; }, 2000)) {
        child<QPushButton>(dialog(*host_, "widening-confirm"), "widening-allow")->click();
    }
    QDialog* question = awaitDialog(*controller_, "enroll-request");
    ASSERT_NE(question, nullptr);
    child<QPushButton>(question, "enroll-request-trust")->click();
    QDialog* choose = awaitDialog(*host_, "capability-dialog");
    ASSERT_NE(choose, nullptr);
    child<QPushButton>(choose, "capability-confirm")->click();
    ASSERT_TRUE(waitUntil([&] { return host_->hub().policy().grants.size() == 1; }, 10000));
    controller_->find<QPushButton>("session-stop")->click();
    ASSERT_TRUE(waitUntil([&] { return !controller_->hub().session() && !host_->hub().session(); }, 10000));

    // Unattended now: no password is set, yet the device's key opens the desk with nobody there.
    ASSERT_EQ(host_->hub().policy().password, nullptr);
    ASSERT_NO_FATAL_FAILURE(connectUnattended());
    ASSERT_TRUE(waitUntil([&] { return host_->hub().hostAuthorized() && host_->hub().sessionUnattended(); },
                          kSignInPatience))
        << controller_->hub().endReason().toStdString();
    EXPECT_EQ(dialog(*controller_, "password-prompt"), nullptr);
    EXPECT_EQ(dialog(*host_, "consent-dialog"), nullptr);
    EXPECT_TRUE(host_->hub().unattendedGrantKey().startsWith("device:"))
        << host_->hub().unattendedGrantKey().toStdString();
}

}  // namespace

// The host is asked "Turn off unattended access?" and a request reaches it before anyone
// answers: the question stays, remote input stays paused, and the answer still turns access off.
TEST_F(UnattendedRoad, AQuestionOnThePanelOutlastsARequestThatArrives) {
    host_->state().selectPage(3);
    host_->find<QCheckBox>("unattended-enable")->click();
    QDialog* consent = awaitDialog(*host_, "unattended-consent-dialog");
    ASSERT_NE(consent, nullptr);
    child<QCheckBox>(consent, "consent-understood")->click();
    child<QPushButton>(consent, "consent-enable")->click();
    ASSERT_TRUE(waitUntil([&] { return host_->hub().policy().enabled; }, 10000));

    host_->find<QCheckBox>("unattended-enable")->click();
    QDialog* question = awaitDialog(*host_, "unattended-confirm");
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->windowTitle(), "Turn off unattended access?");

    controller_->state().selectPage(0);
    auto* field = controller_->find<QLineEdit>("connect-target");
    QTest::keyClicks(field, host_->hub().publicId());
    auto* connect = controller_->find<QPushButton>("connect-button");
    ASSERT_TRUE(waitUntil([&] { return connect->isEnabled(); }));
    QTest::mouseClick(connect, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return host_->hub().pending() && host_->hub().host(); }, 10000));
    QTest::qWait(300);  // the request's own screens are up by now
    EXPECT_EQ(dialog(*host_, "unattended-confirm"), question) << "the question was closed unanswered";
    EXPECT_TRUE(host_->hub().remoteInputPaused());

    child<QPushButton>(question, "unattended-confirm-ok")->click();
    EXPECT_TRUE(waitUntil([&] { return !host_->hub().policy().enabled; }, 10000));
    EXPECT_FALSE(host_->hub().remoteInputPaused());
}
