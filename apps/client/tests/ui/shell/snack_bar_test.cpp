// The snack bar at the bottom of the main window (offscreen): its action, close button and time
// each close it once and say whether it belonged to a session; a newer snack replaces it; a long
// message wraps inside the window, above the narrow window's navigation, without being cut.
#include "ui/shell/snack_bar.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "corvane/testing/print_qstring.h"
#include "tests/ui/shell/shell_fixture.h"
#include "ui/shell/announcements.h"
#include "ui/shell/navigation.h"

using namespace corvane;
using namespace corvane::ui;
using corvane::testing::ShellWindow;

TEST(SnackBar, ItsActionButtonAndTimeEachCloseItOnce) {
    corvane::testing::offscreenApp();
    QWidget window;
    window.resize(600, 300);
    window.show();
    SnackBar bar(&window);
    QList<bool> closed;
    QObject::connect(&bar, &SnackBar::closed, [&closed](bool session) { closed << session; });
    auto* action = bar.findChild<QPushButton*>("snack-action");
    auto* close = bar.findChild<QToolButton*>("snack-close");
    ASSERT_NE(action, nullptr);
    ASSERT_NE(close, nullptr);

    int opened = 0;
    Snack saved;
    saved.text = "Saved a.txt to Downloads";
    saved.action = "Open folder";
    saved.onAction = [&opened] { ++opened; };
    saved.session = true;
    bar.present(saved);
    ASSERT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.findChild<QLabel*>("snack-text")->text(), "Saved a.txt to Downloads");
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->accessibleName(), "Open folder");
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(close->accessibleName(), "Close");
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(bar.isVisible());
    EXPECT_EQ(closed, QList<bool>{true});

    // A session notice: no action, no close button, its own key; a newer snack replaces it.
    Snack notice;
    notice.text = "The host's Corvane window can't be controlled remotely.";
    notice.key = "session-notice";
    notice.milliseconds = 5000;
    notice.closeButton = false;
    notice.session = true;
    bar.present(notice);
    EXPECT_FALSE(action->isVisible());
    EXPECT_FALSE(close->isVisible());
    EXPECT_NE(bar.findChild<QLabel*>("session-notice"), nullptr);
    Snack plain;
    plain.text = "Go online first.";
    bar.present(plain);
    EXPECT_EQ(closed, (QList<bool>{true, true}));
    EXPECT_EQ(bar.text(), "Go online first.");
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(closed, (QList<bool>{true, true, false}));

    // Its time runs out.
    plain.milliseconds = 20;
    bar.present(plain);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar.isVisible(); }, 10000));
    EXPECT_EQ(closed, (QList<bool>{true, true, false, false}));
    EXPECT_EQ(opened, 1);
}

TEST(SnackBar, ALongMessageWrapsAboveTheNavigationWithoutBeingCut) {
    ShellWindow w("light", "en", {600, 700});
    const QString words = QString("Could you open the quarterly report and the plan? ").repeated(2);
    w.state().snack(chatSnackText("Office PC", words), QStringLiteral("Open"));
    auto* bar = w.find<SnackBar>("snack-bar");
    ASSERT_TRUE(bar->isVisible());
    auto* text = bar->findChild<QLabel*>("snack-text");
    EXPECT_TRUE(text->text().endsWith("…")) << text->text().toStdString();
    EXPECT_GE(text->height(), text->heightForWidth(text->width()));
    EXPECT_GT(text->height(), 2 * text->fontMetrics().height() - 1) << "on two lines at least";
    const QRect shell = w.shell().rect();
    EXPECT_TRUE(shell.contains(bar->geometry())) << bar->geometry().x() << "," << bar->geometry().y();
    EXPECT_TRUE(bar->rect().contains(bar->findChild<QPushButton*>("snack-action")->geometry()));
    auto* navigation = w.find<Navigation>("navigation");
    EXPECT_LE(bar->geometry().bottom(), navigation->mapTo(&w.shell(), QPoint(0, 0)).y());
}
