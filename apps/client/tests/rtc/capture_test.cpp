#include <gtest/gtest.h>

#include "corvane/testing/print_qstring.h"
#include "peer_pair.h"
#include "rtc/capture_sources.h"
#include "rtc/rtc_error.h"
#include "rtc/sample_tap.h"
#include "rtc/screen_capture.h"
#include "rtc/video_renderer.h"

// Xlib's macros (Status, Bool, …) clash with Qt's names: after every Qt header.
#include "../support/test_window.h"

using namespace corvane::rtc;
using corvane::testing::TestWindow;
using corvane::testing::waitUntil;

namespace {

class CaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { corvane::rtc::testing::ensureApplication(); }
    void SetUp() override {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            GTEST_SKIP() << "needs the harness's X server";
        }
    }
    void TearDown() override {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    Display* display = nullptr;
};

bool nearly(QRgb pixel, QRgb colour) {
    return std::abs(qRed(pixel) - qRed(colour)) + std::abs(qGreen(pixel) - qGreen(colour)) +
               std::abs(qBlue(pixel) - qBlue(colour)) <
           60;
}

}  // namespace

TEST_F(CaptureTest, ListsDisplaysAndWindowsWithPictures) {
    GC gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
    XSetForeground(display, gc, 0xFF0000);
    XFillRectangle(display, DefaultRootWindow(display), gc, 0, 0, 480, 270);
    XFreeGC(display, gc);
    TestWindow window(display);

    const auto sources = captureSources(QSize(256, 144));
    ASSERT_EQ(sources.size(), 2u);
    const CaptureSource& screen = sources[0];
    EXPECT_TRUE(screen.id.startsWith("screen:"));
    EXPECT_EQ(screen.target.kind, CaptureTarget::Kind::Display);
    EXPECT_EQ(screen.target.region, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(screen.id, "screen:" + screen.target.displayId);
    ASSERT_EQ(screen.thumbnail.size(), QSize(256, 144));
    EXPECT_TRUE(nearly(screen.thumbnail.pixel(20, 10), qRgb(255, 0, 0)));

    const CaptureSource& listed = sources[1];
    EXPECT_EQ(listed.id, QString("window:%1").arg(window.id(), 0, 16));
    EXPECT_EQ(listed.name, "Corvane test window");
    EXPECT_EQ(listed.target.kind, CaptureTarget::Kind::Window);
    EXPECT_EQ(listed.target.window, window.id());
    ASSERT_EQ(listed.thumbnail.size(), QSize(230, 144));
    EXPECT_TRUE(nearly(listed.thumbnail.pixel(100, 70), qRgb(0, 0, 255)));
}

// One capture at a time (capture_turn.h): the window's, then the region's over the same window.
TEST_F(CaptureTest, CapturesOneWindowOrOneDisplayRegion) {
    TestWindow window(display);
    for (const CaptureTarget& target : {CaptureTarget::windowWithId(window.id()),
                                        CaptureTarget::display("screen", QRect(600, 300, 320, 200))}) {
        SCOPED_TRACE(target.kind == CaptureTarget::Kind::Window ? "window" : "region");
        ScreenCapture capture(target);
        VideoRenderer renderer;
        renderer.setSource(capture.frames());
        capture.start();
        // The first frames may come before the window is painted: wait for the painted ones.
        EXPECT_TRUE(waitUntil([&] {
            const QImage frame = renderer.latestFrame();
            return !frame.isNull() && nearly(frame.pixel(160, 100), qRgb(0, 0, 255));
        }));
        EXPECT_EQ(capture.frameSize(), QSize(320, 200));
        EXPECT_EQ(renderer.frameSize(), QSize(320, 200));
    }
}

// A session that ends as the next begins: each capture starts right after the previous one was let
// go, and each delivers frames. Overlapping, the ending capture's frame grabs and the starting
// one's display opening used to lock each other out (and corrupt the heap inside Xlib).
TEST_F(CaptureTest, CapturesFollowingEachOtherAtOnceEachDeliverFrames) {
    auto capture = std::make_unique<ScreenCapture>(CaptureTarget::display("screen", QRect()));
    for (int round = 0; round < 30; ++round) {
        capture->start();
        ASSERT_TRUE(waitUntil([&] { return capture->frameSize().isValid(); })) << "round " << round;
        capture = std::make_unique<ScreenCapture>(CaptureTarget::display("screen", QRect()));
    }
}

// A second capture while one runs is refused at once, not after a wait.
TEST_F(CaptureTest, ASecondCaptureWhileOneRunsIsRefused) {
    ScreenCapture running(CaptureTarget::display("screen", QRect()));
    running.start();
    ASSERT_TRUE(waitUntil([&] { return running.frameSize().isValid(); }));
    ScreenCapture second(CaptureTarget::display("screen", QRect(0, 0, 320, 200)));
    try {
        second.start();
        FAIL() << "two captures ran at once";
    } catch (const RtcError& error) {
        EXPECT_STREQ(error.what(), "another screen capture is running");
    }
}

TEST_F(CaptureTest, AWindowThatGoesAwayEndsItsCapture) {
    auto window = std::make_unique<TestWindow>(display);
    ScreenCapture capture(CaptureTarget::windowWithId(window->id()));
    QString why;
    QObject::connect(&capture, &ScreenCapture::ended, [&](const QString& reason) { why = reason; });
    capture.start();
    ASSERT_TRUE(waitUntil([&] { return capture.frameSize().isValid(); }));
    window.reset();
    EXPECT_TRUE(waitUntil([&] { return !why.isEmpty(); }));
}
