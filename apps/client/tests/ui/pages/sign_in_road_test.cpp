// A main window against a local service that offers accounts: the sign-in view takes the place of
// the pages, a wrong e-mailed code is refused, the right one signs in and the pages come back, with
// the focus on a control of the page shown.
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "service.h"
#include "support/mailed_code.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/elements/named_focus.h"
#include "ui/pages/sign_in_view.h"
#include "util/totp.h"

using namespace corvane;
using corvane::testing::mailedCode;
using corvane::testing::ShellWindow;

namespace {

class SignInRoad : public ::testing::Test {
protected:
    void SetUp() override { startService(service::AccountsMode::Optional); }
    void startService(service::AccountsMode accounts) {
        corvane::testing::offscreenApp();
        service::ServiceConfig config;
        config.port = 0;
        config.accounts = accounts;
        service_ = std::make_unique<service::Service>(config);
        QString problem;
        ASSERT_TRUE(service_->start(&problem)) << problem.toStdString();
        endpoint_ = QStringLiteral("http://127.0.0.1:%1").arg(service_->port());
    }
    // Once signed in, the focus rests on a control of the page shown that a person sees and a
    // reader names, not on a field of the sign-in view that went.
    static void expectFocusOnThePage(ShellWindow& w) {
        QWidget* page = w.find<QStackedWidget>("pages")->currentWidget();
        QWidget* focused = w.window.focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(page->isAncestorOf(focused) && ui::namedControl(*focused))
            << focused->objectName().toStdString() << (focused->isVisible() ? "" : " (hidden)");
    }

    std::unique_ptr<service::Service> service_;
    QString endpoint_;
};

}  // namespace

TEST_F(SignInRoad, AnEmailedCodeSignsInAndThePagesComeBack) {
    ShellWindow w("dark", "en", QSize(1000, 760), endpoint_, "Front desk");
    corvane::testing::runTask(w.hub().initialize());
    auto* pages = w.find<QStackedWidget>("pages");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().showSignIn(); }, 20000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::SignInView*>(pages->currentWidget()) != nullptr; }));
    EXPECT_TRUE(w.find<QPushButton>("sign-in-skip")->isVisible()) << "this service lets a desk go without";

    auto* email = w.find<QLineEdit>("sign-in-email");
    email->setText(" Ana.Lee@Example.ORG");
    QTest::mouseClick(w.find<QPushButton>("sign-in-send"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find<QWidget>("sign-in-code-step")->isVisible(); }, 10000));
    const QString code = mailedCode(*service_, "ana.lee@example.org");
    ASSERT_EQ(code.size(), 6);
    EXPECT_FALSE(w.find<QPushButton>("sign-in-resend")->isEnabled()) << "a new code waits";

    auto* field = w.find<QLineEdit>("sign-in-code");
    const QString wrong = code == "000000" ? "111111" : "000000";
    QTest::keyClicks(field, wrong);  // the sixth digit checks the code
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.find<QLabel>("sign-in-code-error")->isHidden(); }, 10000));
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(w.hub().signedIn());

    QTest::keyClicks(field, code);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().signedIn(); }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::SignInView*>(pages->currentWidget()) == nullptr; }));
    QCoreApplication::processEvents();
    expectFocusOnThePage(w);
}

// Where the service requires an account there is no way around the sign-in view; an account with
// two-step sign-in asks for the authenticator's code after the e-mailed one.
TEST_F(SignInRoad, TwoStepSignInWhereAnAccountIsRequired) {
    startService(service::AccountsMode::Required);
    const auto setup = service_->enableTwoStep("bob@example.org");
    ShellWindow w("light", "en", QSize(1000, 760), endpoint_, "Front desk");
    corvane::testing::runTask(w.hub().initialize());
    auto* pages = w.find<QStackedWidget>("pages");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().showSignIn(); }, 20000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::SignInView*>(pages->currentWidget()) != nullptr; }));
    EXPECT_FALSE(w.find<QPushButton>("sign-in-skip")->isVisible()) << "an account is required";
    EXPECT_FALSE(w.find<QWidget>("navigation")->isVisible());

    QTest::keyClicks(w.find<QLineEdit>("sign-in-email"), "bob@example.org");
    QTest::keyClick(w.find<QLineEdit>("sign-in-email"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find<QWidget>("sign-in-code-step")->isVisible(); }, 10000));
    QTest::keyClicks(w.find<QLineEdit>("sign-in-code"), mailedCode(*service_, "bob@example.org"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return w.find<QWidget>("sign-in-two-step-step")->isVisible(); }, 10000));
    EXPECT_FALSE(w.hub().signedIn());

    const QString totp = QString::fromStdString(
        service::totpCode(setup.secret, QDateTime::currentSecsSinceEpoch() / service::kTotpStepSeconds));
    QTest::keyClicks(w.find<QLineEdit>("sign-in-two-step-code"), totp);
    QTest::mouseClick(w.find<QPushButton>("sign-in-two-step-verify"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().signedIn(); }, 10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return qobject_cast<ui::SignInView*>(pages->currentWidget()) == nullptr; }));
    EXPECT_TRUE(w.find<QWidget>("navigation")->isVisible());
    QCoreApplication::processEvents();
    expectFocusOnThePage(w);
}
