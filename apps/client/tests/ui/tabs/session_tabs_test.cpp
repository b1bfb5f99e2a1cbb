// The session tab strip in a main window: a chip per tab that shows its tab from a click, the
// keyboard or a screen reader; a close icon only on extra tabs; closing the tab on screen brings
// this desk's tab back while the other tabs stay.
#include <gtest/gtest.h>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/shell/shell_fixture.h"

using corvane::DeskClient;
using corvane::testing::ShellWindow;

namespace {

QToolButton* chip(ShellWindow& w, const QString& key) {
    return w.find<QToolButton>(key);
}

}  // namespace

TEST(SessionTabs, TheStripWaitsForATabAndEachChipShowsItsTab) {
    ShellWindow w;
    EXPECT_FALSE(w.find<QWidget>("session-tabs")->isVisible());
    DeskClient* first = w.hub().openSession();
    DeskClient* second = w.hub().openSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip(w, "session-tab-2") != nullptr; }, 10000));
    EXPECT_TRUE(w.find<QWidget>("session-tabs")->isVisible());
    EXPECT_EQ(chip(w, "session-tab-0")->text(), QStringLiteral("This desk"));
    EXPECT_EQ(chip(w, "session-tab-1")->text(), QStringLiteral("New session"));
    EXPECT_EQ(chip(w, "session-tab-close-0"), nullptr);
    EXPECT_EQ(chip(w, "session-tab-close-1")->toolTip(), QStringLiteral("Close tab"));
    EXPECT_TRUE(chip(w, "session-tab-0")->property("selected").toBool());

    // By mouse, by keyboard and by a screen reader's press.
    QTest::mouseClick(chip(w, "session-tab-2"), Qt::LeftButton);
    EXPECT_EQ(w.state().tab(), second);
    w.window.activateWindow();
    QToolButton* one = chip(w, "session-tab-1");
    one->setFocus();
    QTest::keyClick(one, Qt::Key_Space);
    EXPECT_EQ(w.state().tab(), first);
    ASSERT_TRUE(corvane::testing::doAccessibleAction(chip(w, "session-tab-0"),
                                                     QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(w.state().tab(), nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return chip(w, "session-tab-0")->property("selected").toBool(); }, 10000));
    EXPECT_EQ(corvane::testing::accessibilityFaults(w.find<QWidget>("session-tabs")), "");
    EXPECT_EQ(corvane::testing::unnamedTabStops(w.find<QWidget>("session-tabs")), "");
}

TEST(SessionTabs, ClosingTheTabOnScreenShowsThisDeskAndKeepsTheOthers) {
    ShellWindow w;
    DeskClient* first = w.hub().openSession();
    DeskClient* second = w.hub().openSession();
    w.state().showTab(second);
    w.state().selectPage(3);
    // The tab on screen chosen again while another page shows: Home comes back, the tab stays.
    w.state().showTab(second);
    EXPECT_EQ(w.state().page(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip(w, "session-tab-close-2") != nullptr; }, 10000));
    QTest::mouseClick(chip(w, "session-tab-close-2"), Qt::LeftButton);
    EXPECT_EQ(w.state().tab(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().satellites().size() == 1; }, 10000));
    EXPECT_EQ(w.hub().satellites().first(), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip(w, "session-tab-2") == nullptr; }, 10000));
    EXPECT_NE(chip(w, "session-tab-1"), nullptr);
}

TEST(SessionTabs, AnExtraTabWithoutASessionShowsItsOwnPageWithCloseTab) {
    ShellWindow w;
    DeskClient* tab = w.hub().openSession();
    w.state().showTab(tab);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.find<QWidget>("tab-status-card")->isVisible(); }, 10000));
    EXPECT_EQ(w.find<QLabel>("tab-status-title")->text(), QStringLiteral("Session with New session"));
    EXPECT_EQ(w.find<QLabel>("tab-status")->text(), QStringLiteral("Ready to connect"));
    EXPECT_FALSE(w.find<QPushButton>("tab-stop")->isVisible());
    EXPECT_FALSE(w.find<QPushButton>("tab-again")->isVisible());
    EXPECT_FALSE(w.find<QPushButton>("tab-download")->isVisible());
    ASSERT_TRUE(corvane::testing::doAccessibleAction(w.find<QPushButton>("tab-close"),
                                                     QAccessibleActionInterface::pressAction()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.hub().satellites().isEmpty(); }, 10000));
    EXPECT_EQ(w.state().tab(), nullptr);
    EXPECT_FALSE(w.find<QWidget>("tab-status-card")->isVisible());
}

TEST(SessionTabs, APressHeldWhileTheStripChangesStillShowsItsTab) {
    ShellWindow w;
    DeskClient* first = w.hub().openSession();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chip(w, "session-tab-1") != nullptr; }, 2000));
    QPointer<QToolButton> one = chip(w, "session-tab-1");
    QPointer<QWidget> box = w.find<QWidget>("session-tab-chip-1");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isAncestorOf(chip(w, "session-tab-close-1"))) << "the close icon lies inside its chip";
    QTest::mousePress(one, Qt::LeftButton);
    // Changes of the hub render the strip again while the button is held (a countdown does it
    // every second).
    for (int i = 0; i < 3; ++i) {
        emit w.state().rebuild();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    ASSERT_NE(one, nullptr) << "the chip was made anew under the held press";
    EXPECT_EQ(chip(w, "session-tab-1"), one.data());
    QTest::mouseRelease(one, Qt::LeftButton);
    EXPECT_EQ(w.state().tab(), first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return one->property("selected").toBool(); }, 2000));
    EXPECT_EQ(chip(w, "session-tab-1"), one.data());
}
