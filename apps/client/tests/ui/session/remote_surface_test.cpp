// The remote view under a real QApplication (offscreen), with a stand-in client that records what
// reaches the input path: pointer, wheel and key handling, focus, full screen, actual size with its
// scrollbar strips, and the painted picture.
#include "ui/session/remote_surface.h"

#include <corvane/testing/qt_application.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <QApplication>
#include <QLabel>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "ui/session/video_view.h"

using namespace corvane;
using namespace corvane::ui;
using json::Json;

namespace {

// What the view reads from its client, and every event it sent.
struct StandIn {
    QImage frame;
    QImage fitted;             // what the renderer fitted frame into
    std::vector<QSize> boxes;  // every box the view fits frames into
    bool attached = true;
    bool control = true;
    bool awaiting = false;
    QString authStatus;  // where the sign-in stands
    bool live = true;
    std::vector<Json> sent;

    RemoteSurfacePort port() {
        return RemoteSurfacePort{
            .latestFrame = [this] { return frame; },
            .fittedFrame = [this] { return fitted; },
            .fitInto = [this](QSize box) { boxes.push_back(box); },
            .streamAttached = [this] { return attached; },
            .canControl = [this] { return control; },
            .awaitingAuth = [this] { return awaiting; },
            .authStatus = [this] { return authStatus; },
            .sessionLive = [this] { return live; },
            .sendInput = [this](const Json& event) { sent.push_back(event); },
        };
    }

    std::vector<std::string> kinds() const {
        std::vector<std::string> result;
        for (const Json& event : sent) {
            result.push_back(event["kind"].get<std::string>());
        }
        return result;
    }
};

QImage picture(QSize size, QColor colour = QColor(200, 40, 60)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One evdev key as X11 reports it, with the keysym and the text it types.
std::unique_ptr<QKeyEvent> key(QEvent::Type type, int qtKey, std::uint32_t evdev, std::uint32_t keysym,
                               const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                               bool autoRepeat = false) {
    return std::make_unique<QKeyEvent>(type, qtKey, modifiers, evdev + 8, keysym, 0, text, autoRepeat);
}

class RemoteSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.frame = picture(QSize(1920, 1080));
        window.resize(1000, 540);
        surface = new RemoteSurface(client.port(), &window);
        surface->setGeometry(0, 0, 1000, 500);
        other = new QPushButton(QStringLiteral("Other"), &window);
        other->setGeometry(0, 500, 100, 40);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::qWait(0);  // the view's first focus
        client.sent.clear();
    }

    void send(QWidget* target, QEvent& event) { QApplication::sendEvent(target, &event); }

    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
               const QPointingDevice* device = QPointingDevice::primaryPointingDevice()) {
        QWidget* view = surface->picture();
        QMouseEvent event(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier, device);
        send(view, event);
    }

    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonPress, at, button, button);
    }
    void release(QPointF at, Qt::MouseButton button = Qt::LeftButton) {
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }

    bool wheelAt(QPointF at, QPoint angle) {
        QWidget* view = surface->picture();
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        send(view, event);
        return event.isAccepted();
    }

    QApplication& application = corvane::testing::offscreenApplication<QApplication>("remote_surface_test");
    StandIn client;
    QWidget window;
    RemoteSurface* surface = nullptr;
    QPushButton* other = nullptr;
};

}  // namespace

TEST_F(RemoteSurfaceTest, PressAndReleaseOnThePictureSendFractions) {
    ASSERT_EQ(surface->picture()->size(), QSize(1000, 500));
    press(QPointF(500, 250));
    release(QPointF(944.4444, 500));
    ASSERT_EQ(client.sent.size(), 3u);
    EXPECT_EQ(client.sent[0].dump(), R"({"kind":"pointer_move","x":0.5,"y":0.5,"button":0})");
    EXPECT_EQ(client.sent[1].dump(), R"({"kind":"pointer_down","x":0.5,"y":0.5,"button":0})");
    EXPECT_EQ(client.sent[2]["kind"], "pointer_up");
    EXPECT_EQ(client.sent[2]["button"], 0);
    EXPECT_NEAR(client.sent[2]["x"].get<double>(), 1, 1e-4);
    EXPECT_NEAR(client.sent[2]["y"].get<double>(), 1, 1e-9);
    EXPECT_TRUE(surface->hasKeyboard());
}

TEST_F(RemoteSurfaceTest, PressInTheBarsSendsNothingYetItsReleaseLetsGo) {
    press(QPointF(40, 250), Qt::RightButton);
    EXPECT_TRUE(client.sent.empty());
    release(QPointF(40, 250), Qt::RightButton);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].dump(), R"({"kind":"pointer_up","button":2})");
}

TEST_F(RemoteSurfaceTest, ButtonsThatTheHostDoesNotKnowSendNothing) {
    for (const Qt::MouseButton button : {Qt::BackButton, Qt::ForwardButton}) {
        press(QPointF(500, 250), button);
        release(QPointF(500, 250), button);
    }
    EXPECT_TRUE(client.sent.empty());
    // A second button while the first is held moves the pointer; only the last release lets go.
    mouse(QEvent::MouseButtonPress, QPointF(500, 250), Qt::MiddleButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonPress, QPointF(500, 250), Qt::LeftButton, Qt::MiddleButton | Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, QPointF(500, 250), Qt::LeftButton, Qt::MiddleButton);
    mouse(QEvent::MouseButtonRelease, QPointF(500, 250), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(client.kinds(), (std::vector<std::string>{"pointer_move", "pointer_down", "pointer_move",
                                                        "pointer_move", "pointer_up"}));
    EXPECT_EQ(client.sent[1]["button"], 1);
    EXPECT_EQ(client.sent[4]["button"], 1);
}

TEST_F(RemoteSurfaceTest, TouchPressIsThePrimaryButtonAfterAMove) {
    QPointingDevice touch(QStringLiteral("touch"), 42, QInputDevice::DeviceType::TouchScreen,
                          QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 1, 0);
    mouse(QEvent::MouseButtonPress, QPointF(500, 250), Qt::LeftButton, Qt::LeftButton, &touch);
    mouse(QEvent::MouseButtonRelease, QPointF(500, 250), Qt::LeftButton, Qt::NoButton, &touch);
    EXPECT_EQ(client.kinds(), (std::vector<std::string>{"pointer_move", "pointer_down", "pointer_up"}));
    EXPECT_EQ(client.sent[1]["button"], 0);
}

TEST_F(RemoteSurfaceTest, HoverMovesEveryTimeAndOnlyOnThePicture) {
    for (const double x : {500.0, 501.0, 40.0, 502.0}) {
        mouse(QEvent::MouseMove, QPointF(x, 250), Qt::NoButton, Qt::NoButton);
    }
    EXPECT_EQ(client.kinds(), (std::vector<std::string>{"pointer_move", "pointer_move", "pointer_move"}));
}

TEST_F(RemoteSurfaceTest, HoverTakesTheFocusOnlyWithControl) {
    other->setFocus();
    client.control = false;
    mouse(QEvent::MouseMove, QPointF(500, 250), Qt::NoButton, Qt::NoButton);
    EXPECT_FALSE(surface->hasKeyboard());
    client.control = true;
    mouse(QEvent::MouseMove, QPointF(500, 250), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(surface->hasKeyboard());
}

TEST_F(RemoteSurfaceTest, WheelIsClaimedOnlyOverThePictureWithControl) {
    EXPECT_TRUE(wheelAt(QPointF(500, 250), QPoint(0, -120)));
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].dump(), R"({"kind":"wheel","deltaX":0.0,"deltaY":100.0})");
    client.sent.clear();
    wheelAt(QPointF(40, 250), QPoint(0, -120));
    client.control = false;
    wheelAt(QPointF(500, 250), QPoint(0, -120));
    EXPECT_TRUE(client.sent.empty());
}

TEST_F(RemoteSurfaceTest, KeysGoThroughTheTranslatorOnlyWithControl) {
    auto down = key(QEvent::KeyPress, Qt::Key_A, KEY_A, 'a', QStringLiteral("a"));
    send(surface, *down);
    EXPECT_TRUE(down->isAccepted());
    auto repeat = key(QEvent::KeyPress, Qt::Key_A, KEY_A, 'a', QStringLiteral("a"), Qt::NoModifier, true);
    send(surface, *repeat);
    auto up = key(QEvent::KeyRelease, Qt::Key_A, KEY_A, 'a', QStringLiteral("a"));
    send(surface, *up);
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_EQ(client.sent[0]["kind"], "key_down");
    EXPECT_EQ(client.sent[0]["code"], "KeyA");
    EXPECT_EQ(client.sent[0]["key"], "a");
    EXPECT_EQ(client.sent[1]["kind"], "key_up");

    client.sent.clear();
    client.control = false;
    auto ignored = key(QEvent::KeyPress, Qt::Key_B, KEY_B, 'b', QStringLiteral("b"));
    send(surface, *ignored);
    EXPECT_FALSE(ignored->isAccepted());
    EXPECT_TRUE(client.sent.empty());
}

TEST_F(RemoteSurfaceTest, TabIsAKeyForTheHost) {
    auto down = key(QEvent::KeyPress, Qt::Key_Tab, KEY_TAB, 0xff09);
    send(surface, *down);
    auto up = key(QEvent::KeyRelease, Qt::Key_Tab, KEY_TAB, 0xff09);
    send(surface, *up);
    EXPECT_TRUE(surface->hasKeyboard());
    EXPECT_EQ(client.kinds(), (std::vector<std::string>{"key_down", "key_up"}));
}

TEST_F(RemoteSurfaceTest, TheChordGivesTheKeyboardBack) {
    QSignalSpy back(surface, &RemoteSurface::keyboardBack);
    // Each with the modifiers held before it, as the platform reports them.
    auto ctrl = key(QEvent::KeyPress, Qt::Key_Control, KEY_LEFTCTRL, 0xffe3);
    auto alt = key(QEvent::KeyPress, Qt::Key_Alt, KEY_LEFTALT, 0xffe9, {}, Qt::ControlModifier);
    auto shift = key(QEvent::KeyPress, Qt::Key_Shift, KEY_LEFTSHIFT, 0xffe1, {},
                     Qt::ControlModifier | Qt::AltModifier);
    send(surface, *ctrl);
    send(surface, *alt);
    EXPECT_EQ(back.count(), 0);
    send(surface, *shift);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(client.kinds(), (std::vector<std::string>{"key_down", "key_down", "release_all"}));
}

TEST_F(RemoteSurfaceTest, EscapeLeavesFullscreenAndIsNeverSentThere) {
    QSignalSpy leave(surface, &RemoteSurface::leaveFullscreen);
    surface->setFullscreen(true);
    auto escape = key(QEvent::KeyPress, Qt::Key_Escape, KEY_ESC, 0xff1b);
    send(surface, *escape);
    EXPECT_EQ(leave.count(), 1);
    // Full screen has ended; the repeats and the key-up still belong to that press.
    surface->setFullscreen(false);
    auto repeat = key(QEvent::KeyPress, Qt::Key_Escape, KEY_ESC, 0xff1b, {}, Qt::NoModifier, true);
    send(surface, *repeat);
    auto up = key(QEvent::KeyRelease, Qt::Key_Escape, KEY_ESC, 0xff1b);
    send(surface, *up);
    EXPECT_TRUE(client.sent.empty());
    EXPECT_TRUE(up->isAccepted());
    // Outside full screen Escape is an ordinary key.
    auto again = key(QEvent::KeyPress, Qt::Key_Escape, KEY_ESC, 0xff1b);
    send(surface, *again);
    EXPECT_EQ(leave.count(), 1);
    EXPECT_EQ(client.kinds(), (std::vector<std::string>{"key_down"}));
    EXPECT_EQ(client.sent[0]["code"], "Escape");
}

TEST_F(RemoteSurfaceTest, EachFocusLossSendsOneReleaseAll) {
    QSignalSpy keyboard(surface, &RemoteSurface::keyboardChanged);
    ASSERT_TRUE(surface->hasKeyboard());
    other->setFocus();
    surface->setFocus();
    other->setFocus();
    EXPECT_EQ(client.kinds(), (std::vector<std::string>{"release_all", "release_all"}));
    ASSERT_EQ(keyboard.count(), 3);
    EXPECT_FALSE(keyboard.at(0).at(0).toBool());
    EXPECT_TRUE(keyboard.at(1).at(0).toBool());
}

TEST_F(RemoteSurfaceTest, GoingAwayLetsGoOfEverything) {
    other->setFocus();
    client.sent.clear();
    delete surface;
    EXPECT_EQ(client.kinds(), (std::vector<std::string>{"release_all"}));
}

TEST_F(RemoteSurfaceTest, FocusIsNotTakenFromATextFieldOrWithoutALiveSession) {
    other->setFocus();
    client.live = false;
    surface->focusIfFree();
    EXPECT_FALSE(surface->hasKeyboard());
    client.live = true;
    surface->focusIfFree();
    EXPECT_TRUE(surface->hasKeyboard());
}

TEST_F(RemoteSurfaceTest, ActualSizeScrollsAndItsStripsNeverReachTheHost) {
    surface->setActualSize(true);
    auto* scroll = surface->findChild<QScrollArea*>("remote-actual-scrollbars");
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(surface->picture()->size(), QSize(1920, 1080));
    QScrollBar* horizontal = scroll->horizontalScrollBar();
    QScrollBar* vertical = scroll->verticalScrollBar();
    ASSERT_TRUE(horizontal->isVisible());
    ASSERT_TRUE(vertical->isVisible());
    EXPECT_EQ(vertical->width(), 14);
    EXPECT_EQ(vertical->mapTo(surface, QPoint(vertical->width() - 1, 0)).x(), 999);
    EXPECT_EQ(horizontal->height(), 14);

    horizontal->setValue(500);
    vertical->setValue(300);
    // A press at (100, 100) of the view's area hits video pixel (600, 400).
    QWidget* viewport = scroll->viewport();
    QTest::mousePress(viewport->childAt(100, 100), Qt::LeftButton, {},
                      surface->picture()->mapFrom(viewport, QPoint(100, 100)));
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_NEAR(client.sent[1]["x"].get<double>(), 600.0 / 1920, 1e-9);
    EXPECT_NEAR(client.sent[1]["y"].get<double>(), 400.0 / 1080, 1e-9);
    QTest::mouseRelease(surface->picture(), Qt::LeftButton, {},
                        surface->picture()->mapFrom(viewport, QPoint(100, 100)));

    client.sent.clear();
    other->setFocus();
    client.sent.clear();
    QTest::mousePress(vertical, Qt::LeftButton, {}, QPoint(7, 250));
    QTest::mouseRelease(vertical, Qt::LeftButton, {}, QPoint(7, 250));
    EXPECT_TRUE(surface->hasKeyboard());
    EXPECT_TRUE(client.sent.empty());

    // Without control the wheel is left to the scroll view, which scrolls the picture locally.
    client.control = false;
    EXPECT_FALSE(wheelAt(surface->picture()->mapFrom(viewport, QPoint(100, 100)), QPoint(0, -120)));
    EXPECT_TRUE(client.sent.empty());
}

TEST_F(RemoteSurfaceTest, ActualSizeKeepsItsSizeWhenTheHostLowersItsResolution) {
    surface->setActualSize(true);
    client.frame = picture(QSize(1280, 720));
    surface->frameArrived();
    EXPECT_EQ(surface->picture()->size(), QSize(1920, 1080));
    auto* scroll = surface->findChild<QScrollArea*>("remote-actual-scrollbars");
    scroll->horizontalScrollBar()->setValue(0);
    scroll->verticalScrollBar()->setValue(0);
    press(QPointF(960, 540));
    ASSERT_EQ(client.sent.size(), 2u);
    EXPECT_EQ(client.sent[1]["x"], 0.5);
    EXPECT_EQ(client.sent[1]["y"], 0.5);
}

TEST_F(RemoteSurfaceTest, ShowsWhyThereIsNoPicture) {
    client.attached = false;
    surface->refresh();
    auto* waiting = surface->findChild<QLabel*>("remote-waiting");
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->isVisible());
    EXPECT_EQ(waiting->text(), QStringLiteral("Waiting for remote screen…"));

    client.awaiting = true;
    surface->setActualSize(true);
    surface->refresh();
    auto* auth = surface->findChild<QLabel*>("remote-auth-status");
    ASSERT_NE(auth, nullptr);
    EXPECT_TRUE(auth->isVisible());
    EXPECT_EQ(auth->text(), QStringLiteral("Authenticating with the host…"));
    EXPECT_FALSE(waiting->isVisible());
    // The sign-in's own progress once it tells one.
    for (const QString& status : {QStringLiteral("The host asks for its unattended access password"),
                                  QStringLiteral("Checking the password…")}) {
        client.authStatus = status;
        surface->refresh();
        EXPECT_EQ(auth->text(), status);
    }
}

TEST_F(RemoteSurfaceTest, PaintsTheNewestFrameLetterBoxed) {
    client.frame = picture(QSize(1920, 1080), QColor(10, 200, 30));
    surface->frameArrived();
    const QImage shown = surface->picture()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(500, 250), QColor(10, 200, 30));
    EXPECT_EQ(shown.pixelColor(20, 250), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(980, 250), QColor(Qt::black));
}

// The renderer fits each frame into the view's box once, off the UI thread; the view paints that
// picture as it is and fits a frame itself only when the renderer's picture is for another box.
TEST_F(RemoteSurfaceTest, PaintsTheRenderersFittedFrameAndFitsOnlyWhatItMissed) {
    const QColor green(10, 200, 30);
    const QColor blue(30, 30, 200);
    struct Case {
        const char* name;
        QSize fitted;  // empty: none
        QColor shown;
    };
    const Case cases[] = {
        {"fitted for this box: painted as it is", QSize(889, 500), blue},
        {"fitted for the box before a resize: the frame is fitted here", QSize(640, 360), green},
        {"nothing fitted", QSize(), green},
    };
    for (const Case& c : cases) {
        client.frame = picture(QSize(1920, 1080), green);
        client.fitted = c.fitted.isEmpty() ? QImage() : picture(c.fitted, blue);
        surface->frameArrived();
        const QImage shown = surface->picture()->grab().toImage();
        EXPECT_EQ(shown.pixelColor(500, 250), c.shown) << c.name;
        EXPECT_EQ(shown.pixelColor(56, 250), c.shown) << c.name;  // the picture's first column: 55
        EXPECT_EQ(shown.pixelColor(54, 250), QColor(Qt::black)) << c.name;
        EXPECT_EQ(shown.pixelColor(943, 250), c.shown) << c.name;  // and its last: 943
        EXPECT_EQ(shown.pixelColor(944, 250), QColor(Qt::black)) << c.name;
    }
}

TEST_F(RemoteSurfaceTest, TellsTheRendererTheBoxItFitsFramesInto) {
    ASSERT_FALSE(client.boxes.empty());
    EXPECT_EQ(client.boxes.back(), QSize(1000, 500));  // device pixels, at a ratio of 1 here
    surface->resize(800, 450);
    QApplication::sendPostedEvents();
    EXPECT_EQ(client.boxes.back(), QSize(800, 450));
    surface->setActualSize(true);
    QApplication::sendPostedEvents();
    EXPECT_EQ(client.boxes.back(), QSize(1920, 1080));  // the frame's own size: nothing to scale
    surface->hide();
    EXPECT_EQ(client.boxes.back(), QSize());  // nothing shown, nothing to fit
}
