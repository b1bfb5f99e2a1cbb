// The sign-in view on a hub without a service: the e-mail step, the local check of a typed
// address, and a code request that fails.
#include "ui/pages/sign_in_view.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "corvane/testing/print_qstring.h"
#include "desk/desk_client.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/shell/shell_fixture.h"

using namespace corvane;
using corvane::testing::ShellWindow;

namespace {

struct SignInWindow : ShellWindow {
    SignInWindow()
        : view(
              hub(), [this] { ++serverChanges; }, &window) {
        view.resize(600, 700);
        view.show();
        QCoreApplication::processEvents();
    }
    template <typename T>
    T* at(const QString& key) {
        return view.findChild<T*>(key);
    }
    void typeEmail(const QString& text) {
        auto* edit = at<QLineEdit>("sign-in-email");
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    std::optional<QString> emailError() {
        auto* error = at<QLabel>("sign-in-email-error");
        return error->isHidden() ? std::nullopt : std::optional<QString>(error->text());
    }
    int serverChanges = 0;
    ui::SignInView view;
};

}  // namespace

TEST(SignInView, AScreenReaderHearsANameForEveryControl) {
    SignInWindow w;
    EXPECT_EQ(corvane::testing::accessibilityFaults(&w.view), "");
}

// The card stands in the middle of the room it has, not under its top edge.
TEST(SignInView, TheCardStandsInTheMiddleOfItsRoom) {
    SignInWindow w;
    auto* card = w.at<QWidget>("sign-in");
    const QRect placed(card->mapTo(&w.view, QPoint(0, 0)), card->size());
    EXPECT_LE(std::abs(placed.center().y() - w.view.height() / 2), 2)
        << placed.top() << " of " << w.view.height();
    EXPECT_LE(std::abs(placed.center().x() - w.view.width() / 2), 2);
}

TEST(SignInView, StartsAtTheEmailStepWithTheFocusInTheAddress) {
    SignInWindow w;
    EXPECT_TRUE(w.at<QWidget>("sign-in-email-step")->isVisible());
    EXPECT_FALSE(w.at<QWidget>("sign-in-code-step")->isVisible());
    EXPECT_FALSE(w.at<QWidget>("sign-in-two-step-step")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.at<QLineEdit>("sign-in-email"));
    EXPECT_EQ(
        w.at<QLabel>("sign-in-email-step-explanation")->text(),
        "Enter your email address and we will send you a 6-digit code. A new address gets a new account.");
    QTest::mouseClick(w.at<QPushButton>("sign-in-change-server"), Qt::LeftButton);
    EXPECT_EQ(w.serverChanges, 1);
}

TEST(SignInView, AnAddressThatCannotBeOneIsRefusedBeforeAsking) {
    const char* addresses[] = {"", "nobody", "@b.example", "a@@b.example", "a@b", "a b@c.example"};
    for (const char* address : addresses) {
        SignInWindow w;
        w.typeEmail(address);
        QTest::keyClick(w.at<QLineEdit>("sign-in-email"), Qt::Key_Return);
        EXPECT_EQ(w.emailError(), "Enter a valid email address.") << address;
        EXPECT_EQ(w.at<QPushButton>("sign-in-send")->text(), "Send code") << address;
        EXPECT_EQ(QApplication::focusWidget(), w.at<QLineEdit>("sign-in-email")) << address;
        w.typeEmail("x");
        EXPECT_EQ(w.emailError(), std::nullopt) << "typing clears the error";
    }
}

TEST(SignInView, AFailedRequestIsShownUnderTheAddressAndSendingEnds) {
    SignInWindow w;
    w.typeEmail("  Ann@Example.COM ");
    QTest::mouseClick(w.at<QPushButton>("sign-in-send"), Qt::LeftButton);
    QTRY_VERIFY(w.emailError().has_value());
    EXPECT_NE(w.emailError(), "Enter a valid email address.");
    EXPECT_FALSE(w.emailError()->isEmpty());
    EXPECT_EQ(w.at<QPushButton>("sign-in-send")->text(), "Send code");
    EXPECT_TRUE(w.at<QPushButton>("sign-in-send")->isEnabled());
    EXPECT_TRUE(w.at<QWidget>("sign-in-email-step")->isVisible());
}
