// The full-screen view and its state with short timers: the hint after each entering, the panel
// under the handle opened by a tap, by resting the mouse and from the accessible action, closed
// after the mouse left, by a press outside it and by leaving; Escape from a panel button leaves.
#include "ui/session/fullscreen_view.h"

#include <corvane/testing/qt_application.h>
#include <gtest/gtest.h>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "tests/ui/elements/accessible_tree.h"
#include "ui/session/fullscreen_handle.h"
#include "ui/session/fullscreen_panel.h"
#include "ui/session/fullscreen_rules.h"

using namespace corvane::ui;
using namespace std::chrono_literals;

namespace {

constexpr FullscreenTimings kShort{.hint = 300ms, .open = 60ms, .close = 200ms};

class FullscreenViewTest : public ::testing::Test {
protected:
    QApplication& application = corvane::testing::offscreenApplication<QApplication>("fullscreen_view_test");
    QWidget window;
    FullscreenState state{kShort};
    FullscreenView* view = nullptr;
    QWidget* surface = nullptr;

    void SetUp() override {
        window.resize(1280, 720);
        view = new FullscreenView(state, window);
        surface = new QWidget;
        surface->setObjectName(QStringLiteral("remote-surface"));
        view->hold(surface);
        view->render({.peerName = QStringLiteral("Studio"),
                      .control = true,
                      .chatName = QStringLiteral("Chat & files")});
        window.show();
        view->show();
    }
};

TEST_F(FullscreenViewTest, TheHintShowsAfterEachEnteringForItsTime) {
    QSignalSpy changes(&state, &FullscreenState::changed);
    state.set(true);
    state.set(true);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_TRUE(state.hintVisible());
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("fullscreen-hint"))->isVisible(), true);
    // Leaving and entering again before it ended starts its time anew.
    QTest::qWait(200);
    state.set(false);
    EXPECT_FALSE(state.hintVisible());
    state.set(true);
    QTest::qWait(200);
    EXPECT_TRUE(state.hintVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.hintVisible(); }, 10000));
    EXPECT_FALSE(view->findChild<QLabel*>(QStringLiteral("fullscreen-hint"))->isVisible());
}

TEST_F(FullscreenViewTest, ThePanelFollowsTapsTheMouseAndLeaving) {
    state.set(true);
    auto* panel = view->panel();
    // A short rest on the handle opens nothing; a long one does.
    state.handleEntered();
    state.handleLeft();
    QTest::qWait(150);
    EXPECT_FALSE(state.panelOpen());
    state.handleEntered();
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.panelOpen(); }, 10000));
    EXPECT_TRUE(panel->isVisible());
    // Leaving and coming back onto the panel in time keeps it open.
    state.handleLeft();
    state.panelEntered();
    QTest::qWait(300);
    EXPECT_TRUE(state.panelOpen());
    state.closePanelSoon();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state.panelOpen(); }, 10000));

    QTest::mouseClick(view->handle(), Qt::LeftButton);
    EXPECT_TRUE(state.panelOpen());
    QTest::mouseClick(view->handle(), Qt::LeftButton);
    EXPECT_FALSE(state.panelOpen());

    state.openPanel();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(600, 600));
    EXPECT_FALSE(state.panelOpen());

    state.openPanel();
    state.set(false);
    EXPECT_FALSE(state.panelOpen());
}

TEST_F(FullscreenViewTest, EveryPanelButtonStandsInsideThePanelAtEveryWidth) {
    state.set(true);
    state.openPanel();
    for (const int width : {1920, 800, 520, 360}) {
        window.resize(width, 720);
        QApplication::processEvents();
        auto* panel = view->panel();
        EXPECT_LE(panel->width(), std::min(760, width - 16)) << width;
        for (QPushButton* button : panel->findChildren<QPushButton*>()) {
            if (button->objectName() == QLatin1String("session-notice-action")) {
                continue;
            }
            EXPECT_TRUE(button->isVisible()) << width << " " << button->objectName().toStdString();
            const QRect inPanel(button->mapTo(panel, QPoint(0, 0)), button->size());
            EXPECT_TRUE(panel->rect().contains(inPanel))
                << width << " " << button->objectName().toStdString();
        }
    }
}

TEST_F(FullscreenViewTest, EscapeOrF11FromAPanelButtonLeaves) {
    state.set(true);
    state.openPanel();
    QSignalSpy leaving(view, &FullscreenView::leaveRequested);
    auto* exit = view->findChild<QPushButton*>(QStringLiteral("exit-fullscreen"));
    window.activateWindow();
    exit->setFocus();
    QTest::keyClick(exit, Qt::Key_Escape);
    QTest::keyClick(exit, Qt::Key_F11);
    EXPECT_EQ(leaving.size(), 2);
}

TEST_F(FullscreenViewTest, ControlsAreNamedAndTheHandleOpensFromItsAccessibleAction) {
    state.set(true);
    EXPECT_EQ(view->handle()->accessibleName(), QStringLiteral("Session options for Studio"));
    ASSERT_TRUE(
        corvane::testing::doAccessibleAction(view->handle(), QAccessibleActionInterface::pressAction()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return state.panelOpen(); }, 10000));
    EXPECT_EQ(corvane::testing::accessibilityFaults(view), "");
    view->render(
        {.peerName = QStringLiteral("Studio"), .control = false, .chatName = QStringLiteral("Chat & files")});
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("fullscreen-ctrl-alt-del"))->isEnabled());
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("fullscreen-keyboard"))->isEnabled());
}

TEST_F(FullscreenViewTest, TheInactivityCountdownLiesAtTheBottomWhileItShows) {
    state.set(true);
    auto* countdown = new QLabel(QStringLiteral("This session ends in 0:59 unless it is used"));
    countdown->hide();
    view->setInactivityBanner(countdown);
    auto* frame = view->findChild<QFrame*>(QStringLiteral("fullscreen-inactivity"));
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->isVisible());
    for (const int width : {1280, 400}) {
        window.resize(width, 720);
        countdown->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isVisible(); }, 10000)) << width;
        EXPECT_EQ(frame->width(), std::min(520, width - 16)) << width;
        EXPECT_EQ(frame->x(), (width - frame->width()) / 2) << width;
        EXPECT_EQ(frame->geometry().bottom() + 1, 720 - 12) << width;
        countdown->hide();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isVisible(); }, 10000)) << width;
    }
    countdown->show();
    view->setInactivityBanner(nullptr);
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->findChild<QLabel*>(), nullptr);
}

TEST_F(FullscreenViewTest, DraggingTheHandleStopsAtItsLowestCentre) {
    state.set(true);
    auto* handle = view->handle();
    const QPoint start = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start.x() - 2000, start.y()),
                     handle->mapToGlobal(QPointF(start.x() - 2000, start.y())), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(handle, &move);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(start.x() - 2000, start.y()));
    EXPECT_DOUBLE_EQ(state.handlePosition(), 240.0 / 1280);
    EXPECT_FALSE(state.panelOpen());
    EXPECT_EQ(handle->x(), 240 - kHandleWidth / 2);
}

}  // namespace
