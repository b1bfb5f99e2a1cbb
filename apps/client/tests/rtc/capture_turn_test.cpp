#include "rtc/capture_turn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using corvane::rtc::CaptureTurn;
using namespace std::chrono_literals;

TEST(CaptureTurnTest, OneCaptureAtATime) {
    CaptureTurn turn;
    EXPECT_EQ(turn.take(0ms), CaptureTurn::Taken::Yes);
    // A running capture can only be let go by the thread that would wait: no waiting for it.
    const auto asked = std::chrono::steady_clock::now();
    EXPECT_EQ(turn.take(10s), CaptureTurn::Taken::AnotherRuns);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 5s) << "waited for the ten seconds";

    turn.stopping();
    EXPECT_EQ(turn.take(10ms), CaptureTurn::Taken::AnotherStillStopping);
    // The stopping thread gives the turn back while the next capture waits for it.
    std::thread stopper([&] { turn.release(); });
    EXPECT_EQ(turn.take(10s), CaptureTurn::Taken::Yes);
    stopper.join();
    EXPECT_EQ(turn.take(0ms), CaptureTurn::Taken::AnotherRuns);
}

TEST(CaptureTurnTest, ListingTheScreensWaitsOnlyForAStoppingCapture) {
    CaptureTurn turn;
    // Nothing to wait for, free or running.
    turn.waitWhileStopping(10s);
    ASSERT_EQ(turn.take(0ms), CaptureTurn::Taken::Yes);
    turn.waitWhileStopping(10s);

    turn.stopping();
    std::atomic<bool> released = false;
    std::thread stopper([&] {
        std::this_thread::sleep_for(50ms);
        released.store(true);
        turn.release();
    });
    turn.waitWhileStopping(10s);
    EXPECT_TRUE(released.load());
    stopper.join();
}
