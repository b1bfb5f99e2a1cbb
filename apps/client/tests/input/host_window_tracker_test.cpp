// The host window's state as an input helper that guards the application's window hears it.
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWindow>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "input/host_window_tracker.h"

using corvane::HostWindowTracker;

namespace {

QGuiApplication& application() {
    static int argc = 3;
    static char name[] = "host_window_tracker_test";
    static char platform[] = "-platform";
    static char offscreen[] = "offscreen";
    static char* argv[] = {name, platform, offscreen, nullptr};
    // Never destroyed: a QGuiApplication torn down among the static objects at exit crashes.
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

class Tracker : public ::testing::Test {
protected:
    void send(QEvent&& event) { QCoreApplication::sendEvent(&window, &event); }
    void touch(QEvent::Type type) {
        static const auto* device = new QPointingDevice(
            QStringLiteral("touch"), 42, QInputDevice::DeviceType::TouchScreen,
            QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
        QEventPoint point(1, type == QEvent::TouchEnd ? QEventPoint::Released : QEventPoint::Pressed, {1, 1},
                          {1, 1});
        send(QTouchEvent(type, device, Qt::NoModifier, {point}));
    }

    QGuiApplication& app = application();  // before the window
    QWindow window;
    std::vector<std::pair<bool, bool>> heard;  // (focused, pointerInside)
    HostWindowTracker tracker{[this](bool focused, bool inside) { heard.emplace_back(focused, inside); }};
};

TEST_F(Tracker, StartingReportsTheStateOnceAndStartingAgainDoesNothing) {
    tracker.start();
    tracker.start();
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{active, false}}));
}

TEST_F(Tracker, PointerEventsSayWhetherThePointerIsInsideAndOnlyChangesAreHeard) {
    tracker.start();
    tracker.lifecycleChanged(Qt::ApplicationActive);
    heard.clear();
    send(QMouseEvent(QEvent::MouseMove, {5, 5}, {5, 5}, Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    send(QMouseEvent(QEvent::MouseMove, {6, 5}, {6, 5}, Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    send(QEvent(QEvent::Leave));
    touch(QEvent::TouchBegin);
    touch(QEvent::TouchUpdate);
    touch(QEvent::TouchEnd);
    tracker.lifecycleChanged(Qt::ApplicationInactive);
    tracker.lifecycleChanged(Qt::ApplicationHidden);
    EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{
                         {true, true}, {true, false}, {true, true}, {true, false}, {false, false}}));
}

TEST_F(Tracker, AStoppedTrackerReportsNothing) {
    tracker.start();
    tracker.stop();
    heard.clear();
    send(QMouseEvent(QEvent::MouseMove, {5, 5}, {5, 5}, Qt::NoButton, Qt::NoButton, Qt::NoModifier));
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(tracker.pointerInside());
}

}  // namespace
