// The harness's X server takes every connection, also while other clients come and go: a server
// that reset itself whenever its last client left would drop connections made meanwhile, and a
// screen capture opened right after another one closed would then fail.
#include <gtest/gtest.h>

#include <cstdlib>

// Xlib's macros clash with other names: after every other header.
#include <X11/Xlib.h>

TEST(HarnessDisplay, ConnectionsMadeOneAfterAnotherAreAllTaken) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs the harness's X server";
    }
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            ++refused;
            continue;
        }
        XSync(display, False);
        XCloseDisplay(display);
    }
    EXPECT_EQ(refused, 0);
}
