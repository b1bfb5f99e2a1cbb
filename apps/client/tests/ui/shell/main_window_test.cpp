// The main window's frame and Home with a hub that has no service: navigation by width, pages,
// the header status, the connect road's own checks and failures shown through `run`.
#include <gtest/gtest.h>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <climits>

#include "corvane/testing/print_qstring.h"
#include "corvane/testing/run_task.h"
#include "tests/ui/elements/accessible_tree.h"
#include "tests/ui/shell/shell_fixture.h"
#include "theme/text_role.h"
#include "ui/host/inactivity_banner.h"
#include "ui/host/session_banner.h"
#include "ui/pages/connect_panel.h"
#include "ui/pages/this_desk_panel.h"
#include "ui/shell/navigation.h"
#include "ui/shell/page_frame.h"
#include "ui/shell/shell_desktop.h"
#include "ui/shell/snack_bar.h"
#include "unattended/policy.h"

using namespace corvane;
using corvane::testing::ShellWindow;

namespace {

QString currentPage(ShellWindow& w) {
    return w.find<QStackedWidget>("pages")->currentWidget()->objectName();
}

bool snackShows(ShellWindow& w, const QString& text) {
    auto* bar = w.find<ui::SnackBar>("snack-bar");
    return bar != nullptr && bar->isVisible() && bar->text() == text;
}

}  // namespace

// What a screen reader finds on Home, with the rail and with the bottom bar: every control has a
// name a person understands.
TEST(MainWindow, AScreenReaderHearsANameForEveryControlOnHome) {
    for (const QSize size : {QSize(1100, 760), QSize(700, 760)}) {
        ShellWindow w("dark", "en", size);
        QCoreApplication::processEvents();
        EXPECT_EQ(corvane::testing::accessibilityFaults(&w.window), "") << size.width();
    }
}

// The destinations work from the accessibility bus as by mouse and keyboard: each takes focus
// from its accessible action, and its toggle action shows its page.
TEST(MainWindow, TheNavigationWorksFromItsAccessibleActionsAndTheKeyboard) {
    using corvane::testing::doAccessibleAction;
    ShellWindow w("dark", "en", {1100, 760});
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    const struct {
        const char* key;
        int page;
        const char* frame;
    } destinations[] = {{"nav-devices", 1, "page:Your devices"},
                        {"nav-history", 2, "page:Session history"},
                        {"nav-settings", 3, "page:Settings"},
                        {"nav-home", 0, "page:Your desk. Anywhere."}};
    for (const auto& d : destinations) {
        auto* button = w.find<QToolButton>(d.key);
        ASSERT_TRUE(doAccessibleAction(button, QAccessibleActionInterface::setFocusAction())) << d.key;
        EXPECT_TRUE(button->hasFocus()) << d.key;
        ASSERT_TRUE(doAccessibleAction(button, QAccessibleActionInterface::toggleAction())) << d.key;
        EXPECT_EQ(w.state().page(), d.page) << d.key;
        EXPECT_EQ(currentPage(w), d.frame) << d.key;
    }
    for (const auto& d : destinations) {
        auto* button = w.find<QToolButton>(d.key);
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(currentPage(w), d.frame) << d.key;
    }
}

// The focus goes where the selection is: a window that shows another page before it is first
// activated rings the chosen destination, not Home; and a page the shell shows while the focus is
// in the rail takes the focus with it.
TEST(MainWindow, TheFocusRingIsOnTheChosenDestination) {
    ShellWindow w("dark", "en", {1100, 760});
    w.state().selectPage(1);
    w.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    QCoreApplication::processEvents();
    const auto ringed = [&w] {
        QStringList keys;
        for (const char* key : {"nav-home", "nav-devices", "nav-history", "nav-settings"}) {
            if (w.find<QToolButton>(key)->hasFocus()) {
                keys << QString::fromLatin1(key);
            }
        }
        return keys;
    };
    EXPECT_TRUE(ringed().isEmpty() || ringed() == QStringList{"nav-devices"})
        << ringed().join(' ').toStdString();
    // Tab into the rail from the page reaches the chosen destination.
    w.find<QToolButton>("nav-devices")->setFocus(Qt::TabFocusReason);
    w.state().selectPage(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(ringed(), QStringList{"nav-history"});
    w.window.focusWidget()->clearFocus();
    w.state().selectPage(3);
    QCoreApplication::processEvents();
    // Tab, wherever it starts, enters the rail at the chosen destination.
    for (int step = 0; step < 200 && ringed().isEmpty(); ++step) {
        QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &w.window,
                        Qt::Key_Tab);
    }
    EXPECT_EQ(ringed(), QStringList{"nav-settings"});
}

// Each choice reaches the shell once, a press on the destination already shown too (it goes back
// to this desk's own tab); the shell showing a page is no choice.
TEST(MainWindow, EachChoiceOfADestinationReachesTheShellOnce) {
    ShellWindow w;
    auto* navigation = w.find<ui::Navigation>("navigation");
    QSignalSpy chosen(navigation, &ui::Navigation::pageChosen);
    w.find<QToolButton>("nav-devices")->click();
    EXPECT_EQ(chosen.size(), 1);
    w.find<QToolButton>("nav-devices")->click();
    EXPECT_EQ(chosen.size(), 2);
    corvane::testing::doAccessibleAction(w.find<QToolButton>("nav-history"),
                                         QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(chosen.size(), 3);
    navigation->setPage(0);
    EXPECT_EQ(chosen.size(), 3);
    QList<int> pages;
    for (const QList<QVariant>& signal : chosen) {
        pages << signal.at(0).toInt();
    }
    EXPECT_EQ(pages, QList<int>({1, 1, 2}));
}

TEST(MainWindow, RailFromEightHundredTwentyPixelsElseBottomBar) {
    ShellWindow w("dark", "en", {819, 700});
    auto* navigation = w.find<ui::Navigation>("navigation");
    ASSERT_NE(navigation, nullptr);
    EXPECT_FALSE(navigation->wide());
    EXPECT_GT(navigation->mapTo(&w.window, QPoint(0, 0)).y(), 600);
    // The bottom bar's destinations share the whole width: the last ends at the window's edge.
    QCoreApplication::processEvents();
    auto* settings = w.find<QToolButton>("nav-settings");
    EXPECT_GT(settings->mapTo(&w.window, QPoint(settings->width(), 0)).x(), 819 - 24);
    w.window.resize(820, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(navigation->wide());
    EXPECT_LT(navigation->mapTo(&w.window, QPoint(0, 0)).x(), 20);
    EXPECT_TRUE(w.find<QWidget>("rail")->isVisible());
}

// On a wide screen the page's column keeps to the rail instead of floating in the middle.
// Home's cards are as tall as the taller one's content, at every window size: a tall window's
// spare room stays under the page, not in the cards.
TEST(MainWindow, HomesCardsAreAsTallAsTheirContent) {
    ShellWindow w("dark", "en", {1100, 760});
    for (const QSize size : {QSize(1100, 760), QSize(1920, 1080), QSize(800, 600)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        w.window.resize(size);
        QTest::qWait(50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        int leastRoom = INT_MAX;
        for (const char* key : {"this-desk-panel", "connect-panel"}) {
            auto* card = w.find<QWidget>(key);
            ASSERT_NE(card, nullptr);
            int contentEnd = 0;
            for (QWidget* child : card->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                if (child->isVisible()) {
                    contentEnd = std::max(contentEnd, child->geometry().bottom());
                }
            }
            leastRoom = std::min(leastRoom, card->height() - contentEnd);
        }
        // The card's own margin under the longer content, and no more.
        EXPECT_LE(leastRoom, 30);
    }
}

TEST(MainWindow, ThePageColumnKeepsToTheRailOnAWideScreen) {
    ShellWindow w("dark", "en", {1920, 1080});
    QCoreApplication::processEvents();
    auto* title = w.find<ui::PageFrame>("page:Your desk. Anywhere.")->findChild<QLabel*>("page-title");
    auto* rail = w.find<ui::Navigation>("navigation");
    const int railEnd = rail->mapTo(&w.window, QPoint(rail->width(), 0)).x();
    EXPECT_LT(title->mapTo(&w.window, QPoint(0, 0)).x() - railEnd, 48);
}

TEST(MainWindow, NavigationSelectsPagesAndKeepsEachItsFrame) {
    ShellWindow w;
    EXPECT_EQ(currentPage(w), "page:Your desk. Anywhere.");
    w.find<QToolButton>("nav-devices")->click();
    EXPECT_EQ(w.state().page(), 1);
    EXPECT_EQ(currentPage(w), "page:Your devices");
    w.find<QToolButton>("nav-history")->click();
    EXPECT_EQ(currentPage(w), "page:Session history");
    w.find<QToolButton>("nav-settings")->click();
    EXPECT_EQ(currentPage(w), "page:Settings");
    w.find<QToolButton>("nav-home")->click();
    EXPECT_EQ(currentPage(w), "page:Your desk. Anywhere.");
    EXPECT_EQ(w.find<QToolButton>("nav-home")->accessibleName(), "Home");
}

TEST(MainWindow, TheInactivityCountdownStandsOnceInsideTheSessionBanner) {
    ShellWindow w;
    const QList<ui::InactivityBanner*> banners = w.window.findChildren<ui::InactivityBanner*>();
    ASSERT_EQ(banners.size(), 1);
    EXPECT_NE(qobject_cast<ui::SessionBanner*>(banners.first()->parentWidget()), nullptr);
}

TEST(MainWindow, HeaderAndHomeFollowTheHub) {
    ShellWindow w;
    EXPECT_EQ(w.find<QLabel>("header-status")->text(), "Offline");
    EXPECT_EQ(w.find<QLabel>("desk-id")->text(), "••• ••• •••");
    // Still initialising: going online waits for it.
    EXPECT_FALSE(w.find<QPushButton>("go-online")->isEnabled());
    corvane::testing::runTask(w.hub().initialize());
    EXPECT_TRUE(w.find<QPushButton>("go-online")->isEnabled());
    EXPECT_EQ(w.find<QLabel>("desk-id-note")->text(), "Go online to get your desk ID");
    EXPECT_FALSE(w.find<QPushButton>("connect-button")->isEnabled());
    EXPECT_EQ(w.find<QLabel>("connect-status")->text(), "Offline");
    EXPECT_EQ(w.find<QLabel>("brand-name-first")->text() + w.find<QLabel>("brand-name-second")->text(),
              "Corvane");
}

TEST(MainWindow, HomeTellsHowUnattendedAccessStandsAndResumesIt) {
    ShellWindow w;
    corvane::testing::runTask(w.hub().initialize());
    const auto line = [&] { return w.find<QLabel>("home-unattended"); };
    ASSERT_NE(line(), nullptr);
    EXPECT_EQ(line()->text(), "You approve every incoming request.");

    corvane::testing::runTask(w.hub().enableUnattended());
    corvane::testing::runTask(w.hub().setUnattendedPassword("correct horse battery"), 30000);
    ASSERT_NE(line(), nullptr);
    EXPECT_EQ(line()->text(), "Attended requests ask you. Unattended access is on (password).");
    EXPECT_FALSE(w.find<QPushButton>("home-unattended-resume")->isVisible());

    corvane::testing::runTask(w.hub().pauseUnattended());
    auto* paused = w.find<QLabel>("home-unattended-paused");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->text(), "Unattended access is paused. You approve every incoming request.");
    EXPECT_EQ(ui::textRoleOf(*paused), ui::TextRole::Warning);
    auto* resume = w.find<QPushButton>("home-unattended-resume");
    ASSERT_TRUE(resume->isVisible());

    // Without remote control nothing needs confirming: Resume resumes.
    resume->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.hub().policy().paused; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return line() != nullptr && line()->isVisible(); }, 10000));
    EXPECT_EQ(line()->text(), "Attended requests ask you. Unattended access is on (password).");
    EXPECT_FALSE(resume->isVisible());
}

TEST(MainWindow, PanelsStandSideBySideWhenWideAndStackedWhenNarrow) {
    ShellWindow w("dark", "en", {1100, 760});
    auto* thisDesk = w.find<ui::ThisDeskPanel>("this-desk-panel");
    auto* connect = w.find<ui::ConnectPanel>("connect-panel");
    QCoreApplication::processEvents();
    ASSERT_GT(thisDesk->parentWidget()->width(), 650);
    EXPECT_EQ(thisDesk->y(), connect->y());
    EXPECT_LT(thisDesk->x(), connect->x());
    // Side by side they also end together, offline and online alike.
    EXPECT_EQ(thisDesk->height(), connect->height());
    corvane::testing::runTask(w.hub().initialize());
    QCoreApplication::processEvents();
    EXPECT_EQ(thisDesk->height(), connect->height());
    w.window.resize(600, 900);
    QCoreApplication::processEvents();
    ASSERT_LE(thisDesk->parentWidget()->width(), 650);
    EXPECT_LT(thisDesk->y(), connect->y());
    EXPECT_EQ(thisDesk->x(), connect->x());
}

TEST(MainWindow, ABadDeskIdStandsUnderTheFieldUntilTheNextKeystroke) {
    ShellWindow w;
    corvane::testing::runTask(w.hub().initialize());
    auto* field = w.find<QLineEdit>("connect-target");
    QTest::keyClicks(field, "12345678");
    QTest::keyClick(field, Qt::Key_Return);
    auto* error = w.find<QLabel>("connect-target-error");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Enter a nine-digit desk ID.");
    QTest::keyClicks(field, "9");
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(w.state().connectError(), std::nullopt);
}

TEST(MainWindow, TheHubsRefusalBeforeSendingReachesThePersonThroughRun) {
    ShellWindow w;
    corvane::testing::runTask(w.hub().initialize());
    QTest::keyClicks(w.find<QLineEdit>("connect-target"), "111222333");
    // Enter works whatever the state of the Connect button; offline the hub refuses.
    QTest::keyClick(w.find<QLineEdit>("connect-target"), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackShows(w, "Go online first."); }, 10000));
    EXPECT_FALSE(w.find<QToolButton>("snack-close")->isVisible());
    EXPECT_FALSE(w.find<QLabel>("connect-target-error")->isVisible());
}

TEST(MainWindow, ConnectFromAnotherPageComesHomeWithTheFormattedId) {
    ShellWindow w;
    corvane::testing::runTask(w.hub().initialize());
    w.state().selectPage(1);
    w.state().connectTo(" 123456789 ", true);
    EXPECT_EQ(w.state().page(), 0);
    EXPECT_EQ(currentPage(w), "page:Your desk. Anywhere.");
    EXPECT_EQ(w.find<QLineEdit>("connect-target")->text(), "123 456 789");
    EXPECT_TRUE(w.state().unattendedChoice());
    EXPECT_EQ(w.find<QPushButton>("connect-button")->text(), "Connect unattended");
    ASSERT_TRUE(QTest::qWaitFor([&] { return snackShows(w, "Go online first."); }, 10000));
}

TEST(MainWindow, HindiReachesFrameAndHome) {
    ShellWindow w("light", "hi");
    EXPECT_EQ(w.find<QToolButton>("nav-home")->text(), QString::fromUtf16(u"होम"));
    EXPECT_EQ(w.find<QWidget>("page:Your desk. Anywhere.")->findChild<QLabel*>("page-title")->text(),
              QString::fromUtf16(u"आपका डेस्क। कहीं भी।"));
    EXPECT_EQ(w.find<QPushButton>("go-online")->text(), QString::fromUtf16(u"ऑनलाइन हों"));
}

TEST(MainWindow, DesktopNotesReachTheRunnerAndTheirClicksBringTheWindowUp) {
    ShellWindow w;
    w.state().selectPage(3);
    QStringList runner;
    const auto recorder = [&runner](const QString& channel) {
        return [&runner, channel](const QString& method, const QVariant& arguments) {
            const QString id = arguments.toMap().value("id").toString();
            runner << channel + " " + method + (id.isEmpty() ? QString() : " " + id);
            return ChannelReply::success(method == "notify" ? QVariant(true) : QVariant());
        };
    };
    MethodChannel attention("com.corvane/attention");
    attention.setRunnerHandler(recorder("attention"));
    MethodChannel window("com.corvane/window");
    window.setRunnerHandler(recorder("window"));
    ui::ShellDesktop desktop(w.state(), &attention, WindowControl(&window), [] { return false; });
    runner.clear();

    // A sound request that is gone by the time its note stands is taken back at once.
    ASSERT_TRUE(w.hub().onSoundRequest);
    w.hub().onSoundRequest("r1", "Sound request", "Ben asks to hear this computer's sound");
    EXPECT_EQ(runner, QStringList({"attention notify sound:r1", "attention withdraw sound:r1",
                                   "attention attention"}));

    // A click on a note brings the window up through both channels; a saved-file note whose
    // folder is not known opens nothing.
    runner.clear();
    attention.callApp("activated", QVariantMap{{"id", "offer:t1"}});
    EXPECT_EQ(runner, QStringList({"window present", "attention present"}));
    runner.clear();
    attention.callApp("activated", QVariantMap{{"id", "saved:4"}});
    EXPECT_TRUE(runner.isEmpty());
}

// The keyboard-back chord on the remote view: the toolbar takes the keyboard and its notice line,
// which follows the shell's, says so.
TEST(MainWindow, TheChordGivesTheKeyboardBackWithTheShellsNotice) {
    ShellWindow w;
    auto* surface = w.find<QWidget>("remote-surface");
    ASSERT_NE(surface, nullptr);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(surface, &shift);
    EXPECT_EQ(w.state().barNotice(), "Keyboard returned to Corvane.");
    auto* line = w.find<QWidget>("session-toolbar")->findChild<QLabel*>("session-notice");
    ASSERT_NE(line, nullptr);
    // The toolbar is hidden without a session, so its line is cut short: its name is whole.
    EXPECT_EQ(line->accessibleName(), "Keyboard returned to Corvane.");
    // The next change of the hub keeps it.
    emit w.hub().changed();
    EXPECT_EQ(line->accessibleName(), "Keyboard returned to Corvane.");
}

// An input helper that guards the application's own window hears from the window itself whether
// the pointer is in it: every request it gets is written to a file.
TEST(MainWindow, AGuardingInputHelperHearsWhereThePointerIs) {
    QTemporaryDir dir;
    const QString log = dir.filePath("requests.log");
    const QString script = dir.filePath("helper.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"sh(#!/bin/sh
exec tee -a '%1' | sed -u -e 's/.*"requestId":"\([^"]*\)".*/{"ok":true,"requestId":"\1","result":{"supported":true,"guard":"app","displays":[]}}/'
)sh")
                   .arg(log)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("CORVANE_INPUT_HELPER", script.toLocal8Bit());
    ShellWindow w;
    corvane::testing::runTask(w.hub().initialize());
    ASSERT_TRUE(w.hub().inputSupported());
    const auto hints = [&log] {
        QFile read(log);
        QStringList found;
        if (read.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : read.readAll().split('\n')) {
                if (line.contains("\"host_window\"")) {
                    found << QString::fromUtf8(line);
                }
            }
        }
        return found;
    };

    QWindow* window = w.window.windowHandle();
    ASSERT_NE(window, nullptr);
    QTest::mouseMove(window, QPoint(200, 200));
    QCoreApplication::processEvents();
    static_cast<void>(corvane::testing::runTask(w.hub().unattendedMonitors()));  // starts the helper again
    qunsetenv("CORVANE_INPUT_HELPER");
    ASSERT_FALSE(hints().isEmpty());
    EXPECT_TRUE(hints().last().contains("\"pointerInside\":true")) << hints().join('\n').toStdString();
}
