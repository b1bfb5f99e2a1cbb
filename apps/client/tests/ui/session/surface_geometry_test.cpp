// The remote view's pure rules: where a local position hits the picture (letter-box and actual
// size), when actual size is in force and overflows, and the messages built from pointer, wheel and
// key events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "rtc/frame_fit.h"
#include "ui/elements/keyboard_back_chord.h"
#include "ui/session/surface_geometry.h"
#include "ui/session/surface_input.h"

using namespace corvane;
using namespace corvane::ui;

namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST(VideoPoint, MapsIntoTheLetterBoxedPicture) {
    struct Case {
        const char* name;
        double x, y, vw, vh, w, h;
        std::optional<QPointF> expected;
    };
    // A 1920x1080 picture in a 1000x500 view spans x 55.56 .. 944.44 over the full height; in a
    // 1000x270 view it spans x 260 .. 740, so its edges are exact.
    const Case cases[] = {
        {"centre", 500, 250, 1000, 500, 1920, 1080, QPointF(0.5, 0.5)},
        {"left bar", 40, 250, 1000, 500, 1920, 1080, std::nullopt},
        {"right bar", 960, 250, 1000, 500, 1920, 1080, std::nullopt},
        {"bottom right corner, both ends included", 740, 270, 1000, 270, 1920, 1080, QPointF(1, 1)},
        {"top left corner", 260, 0, 1000, 270, 1920, 1080, QPointF(0, 0)},
        {"just left of the picture", 259.99, 0, 1000, 270, 1920, 1080, std::nullopt},
        {"below the picture", 500, 500.5, 1000, 500, 1920, 1080, std::nullopt},
        // A tall view: bars above and below.
        {"bars above", 100, 10, 200, 400, 1920, 1080, std::nullopt},
        {"tall centre", 100, 200, 200, 400, 1920, 1080, QPointF(0.5, 0.5)},
        // Actual size: one video pixel per view pixel, scroll offset already in the position.
        {"actual size", 1500, 900, 1920, 1080, 1920, 1080, QPointF(1500.0 / 1920, 900.0 / 1080)},
        // The host lowered its resolution: the smaller picture fills the kept view.
        {"lowered resolution", 640, 360, 1920, 1080, 1280, 720, QPointF(1.0 / 3, 1.0 / 3)},
        {"no picture yet", 10, 10, 1000, 500, 0, 0, std::nullopt},
        {"empty view", 0, 0, 0, 500, 1920, 1080, std::nullopt},
        {"negative size", 0, 0, 1000, 500, -1920, 1080, std::nullopt},
        {"NaN size", 0, 0, kNan, 500, 1920, 1080, std::nullopt},
        {"infinite size", 0, 0, kInf, 500, 1920, 1080, std::nullopt},
        {"NaN position", kNan, 10, 1000, 500, 1920, 1080, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto point = videoPoint(c.x, c.y, c.vw, c.vh, c.w, c.h);
        ASSERT_EQ(point.has_value(), c.expected.has_value()) << c.name;
        if (point) {
            EXPECT_NEAR(point->x(), c.expected->x(), 1e-6) << c.name;
            EXPECT_NEAR(point->y(), c.expected->y(), 1e-6) << c.name;
        }
    }
}

TEST(SurfaceLayout, ActualSizeHoldsOnlyWhileThePictureIsKnown) {
    struct Case {
        const char* name;
        SurfaceInput input;
        bool actual;
        QSizeF view;
        bool horizontal, vertical;
    };
    const QSizeF area(1000, 600);
    const QSizeF hd(1920, 1080);
    const Case cases[] = {
        {"fit", {false, hd, hd, true, true, 1, area}, false, area, false, false},
        {"actual, larger than the area", {true, hd, hd, true, true, 1, area}, true, hd, true, true},
        {"actual, only wider",
         {true, QSizeF(1200, 500), QSizeF(1200, 500), true, true, 1, area},
         true,
         QSizeF(1200, 500),
         true,
         false},
        {"actual, smaller",
         {true, QSizeF(800, 400), QSizeF(800, 400), true, true, 1, area},
         true,
         QSizeF(800, 400),
         false,
         false},
        {"one video pixel per physical pixel",
         {true, hd, hd, true, true, 2, area},
         true,
         QSizeF(960, 540),
         false,
         false},
        {"kept size after the host lowered its resolution",
         {true, QSizeF(1280, 720), hd, true, true, 1, area},
         true,
         hd,
         true,
         true},
        {"no picture yet", {true, QSizeF(), QSizeF(), true, true, 1, area}, false, area, false, false},
        {"awaiting sign-in", {true, hd, hd, false, true, 1, area}, false, area, false, false},
        {"no stream", {true, hd, hd, true, false, 1, area}, false, area, false, false},
    };
    for (const Case& c : cases) {
        const SurfaceLayout layout = surfaceLayout(c.input);
        EXPECT_EQ(layout.actualSize, c.actual) << c.name;
        EXPECT_EQ(layout.view, c.view) << c.name;
        EXPECT_EQ(layout.horizontalOverflow, c.horizontal) << c.name;
        EXPECT_EQ(layout.verticalOverflow, c.vertical) << c.name;
    }
}

TEST(SurfaceLayout, OnlyAWiderPictureRaisesTheLargest) {
    QSizeF largest;
    for (const auto& [current, expected] : std::initializer_list<std::pair<QSizeF, QSizeF>>{
             {QSizeF(1280, 720), QSizeF(1280, 720)},
             {QSizeF(1280, 1024), QSizeF(1280, 720)},  // taller only: kept
             {QSizeF(1920, 1080), QSizeF(1920, 1080)},
             {QSizeF(800, 600), QSizeF(1920, 1080)},
         }) {
        largest = grownLargest(largest, current);
        EXPECT_EQ(largest, expected) << current.width() << "x" << current.height();
    }
}

// The view paints the picture on whole device pixels (rtc::fittedRect): a press anywhere inside the
// painted picture but its outermost half pixel maps to the point painted there, within one pixel.
TEST(VideoPoint, AgreesWithWhereThePictureIsPainted) {
    const std::pair<QSize, QSize> cases[] = {
        {{1000, 500}, {1920, 1080}}, {{1000, 1000}, {1920, 1080}}, {{1280, 720}, {1920, 1080}},
        {{1366, 768}, {1920, 1080}}, {{1920, 1080}, {1280, 1024}}, {{333, 777}, {2560, 1440}},
    };
    for (const auto& [view, video] : cases) {
        const QRect painted = rtc::fittedRect(video, view);
        const std::string name = std::to_string(view.width()) + "x" + std::to_string(view.height());
        for (const double along : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            // From the second pixel's centre to the last but one's.
            const double x = painted.left() + 1.5 + along * (painted.width() - 3);
            const double y = painted.top() + 1.5 + along * (painted.height() - 3);
            const auto point = videoPoint(x, y, view.width(), view.height(), video.width(), video.height());
            ASSERT_TRUE(point) << name << " at " << along;
            EXPECT_NEAR(point->x(), (x - painted.left()) / painted.width(), 1.0 / painted.width()) << name;
            EXPECT_NEAR(point->y(), (y - painted.top()) / painted.height(), 1.0 / painted.height()) << name;
        }
    }
}

TEST(SurfaceInput, PressButtons) {
    struct Case {
        bool mouse;
        Qt::MouseButtons buttons;
        std::optional<int> expected;
    };
    const Case cases[] = {
        {true, Qt::LeftButton, 0},
        {true, Qt::MiddleButton, 1},
        {true, Qt::RightButton, 2},
        {true, Qt::BackButton, std::nullopt},
        {true, Qt::ForwardButton, std::nullopt},
        {true, Qt::LeftButton | Qt::RightButton, std::nullopt},
        {true, Qt::NoButton, std::nullopt},
        {false, Qt::LeftButton, 0},
        {false, Qt::NoButton, 0},
        {false, Qt::RightButton, 2},
        {false, Qt::MiddleButton, 1},
        {false, Qt::LeftButton | Qt::RightButton, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(remoteButton(c.mouse, c.buttons), c.expected) << c.mouse << " " << c.buttons.toInt();
    }
}

TEST(SurfaceInput, WheelDeltasPointDownAndRightInPixels) {
    // One notch towards the person (Qt: -120) scrolls 100 pixels down, as the host counts notches.
    EXPECT_EQ(wheelDelta(QPoint(), QPoint(0, -120)), QPointF(0, 100));
    EXPECT_EQ(wheelDelta(QPoint(), QPoint(0, 120)), QPointF(0, -100));
    EXPECT_EQ(wheelDelta(QPoint(), QPoint(-60, 0)), QPointF(50, 0));
    // A touchpad's pixel delta is used as given, only turned to the same direction.
    EXPECT_EQ(wheelDelta(QPoint(3, -7), QPoint(0, -120)), QPointF(-3, 7));
}

TEST(SurfaceInput, MessagesCarryTheirKeysInOrder) {
    EXPECT_EQ(pointerMove(QPointF(0.25, 0.5)).dump(),
              R"({"kind":"pointer_move","x":0.25,"y":0.5,"button":0})");
    EXPECT_EQ(pointerDown(QPointF(0.25, 0.5), 2).dump(),
              R"({"kind":"pointer_down","x":0.25,"y":0.5,"button":2})");
    EXPECT_EQ(pointerUp(1, QPointF(1, 0)).dump(), R"({"kind":"pointer_up","button":1,"x":1.0,"y":0.0})");
    EXPECT_EQ(pointerUp(1, std::nullopt).dump(), R"({"kind":"pointer_up","button":1})");
    EXPECT_EQ(wheel(QPointF(0, 100)).dump(), R"({"kind":"wheel","deltaX":0.0,"deltaY":100.0})");
    EXPECT_EQ(releaseAll().dump(), R"({"kind":"release_all"})");
}

TEST(SurfaceInput, KeyboardBackChordAndFullscreenKeys) {
    const auto all = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
    struct Case {
        const char* name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool autoRepeat;
        bool chord;
        bool leaves;
    };
    const Case cases[] = {
        // The platform gives the state before the key; Qt adds the pressed modifier itself.
        {"shift completes", QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::AltModifier, false,
         true, false},
        {"ctrl completes", QEvent::KeyPress, Qt::Key_Control, Qt::AltModifier | Qt::ShiftModifier, false,
         true, false},
        {"alt completes", QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::ShiftModifier, false, true,
         false},
        {"two of three", QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier, false, false, false},
        {"a letter with all three", QEvent::KeyPress, Qt::Key_A, all, false, false, false},
        {"release", QEvent::KeyRelease, Qt::Key_Shift, all, false, false, false},
        {"repeat", QEvent::KeyPress, Qt::Key_Shift, all, true, false, false},
        {"escape", QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, false, false, true},
        {"f11", QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, false, false, true},
        {"escape repeat", QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, true, false, false},
        {"escape up", QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, false, false, false},
    };
    for (const Case& c : cases) {
        const QKeyEvent event(c.type, c.key, c.modifiers, QString(), c.autoRepeat);
        EXPECT_EQ(keyboardBackChord(event), c.chord) << c.name;
        EXPECT_EQ(leavesFullscreen(event), c.leaves) << c.name;
    }
}
