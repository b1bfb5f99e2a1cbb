#include "rtc/capture_demand.h"

#include <gtest/gtest.h>

using corvane::rtc::CaptureDemand;
using namespace std::chrono_literals;

TEST(CaptureDemand, AFrameAskedForLaterFallsDueThenAndOneServesThemAll) {
    const CaptureDemand::Clock::time_point t0{};
    CaptureDemand demand;
    int woken = 0;
    demand.setWake([&woken] { ++woken; });
    EXPECT_FALSE(demand.takeFrameRequest(t0));

    demand.requestFrameAt(t0 + 300ms);
    demand.requestFrameAt(t0 + 200ms);
    EXPECT_EQ(woken, 2);
    EXPECT_EQ(demand.nextFrameRequest(), t0 + 300ms) << "the latest serves both";
    EXPECT_FALSE(demand.takeFrameRequest(t0 + 299ms));
    // A frame asked for now does not wait for the later one, nor take it away.
    demand.requestFrame();
    EXPECT_TRUE(demand.takeFrameRequest(t0 + 299ms));
    EXPECT_EQ(demand.nextFrameRequest(), t0 + 300ms);
    EXPECT_TRUE(demand.takeFrameRequest(t0 + 300ms));
    EXPECT_EQ(demand.nextFrameRequest(), std::nullopt);
    EXPECT_FALSE(demand.takeFrameRequest(t0 + 1s));
}

// A key frame made otherwise calls off the frame asked for at the gap's end; a frame asked for now
// (a key frame for a new source, from the encoder's next input) must still come.
TEST(CaptureDemand, CallingOffTheFrameAskedForLaterKeepsTheOneAskedForNow) {
    const CaptureDemand::Clock::time_point t0{};
    CaptureDemand demand;
    demand.requestFrameAt(t0 + 300ms);
    demand.requestFrame();
    demand.cancelFrameRequestAt();
    EXPECT_EQ(demand.nextFrameRequest(), std::nullopt);
    EXPECT_TRUE(demand.takeFrameRequest(t0));
    EXPECT_FALSE(demand.takeFrameRequest(t0 + 1s));
}
