#include <gtest/gtest.h>

#include "rtc/frame_counter.h"

using corvane::rtc::FrameCounter;

TEST(FrameCounter, CountsFramesPerSecondOverTheLastSecond) {
    FrameCounter counter;
    EXPECT_EQ(counter.framesPerSecond(0), std::nullopt);
    for (int i = 0; i < 90; ++i) {
        counter.frame(i * 1000 / 30);
    }
    EXPECT_EQ(counter.frames(), 90u);
    EXPECT_NEAR(*counter.framesPerSecond(2967), 30.0, 1.0);
    // Nothing for a second: the rate falls to zero rather than staying at the last value.
    EXPECT_EQ(*counter.framesPerSecond(4000), 0.0);
    EXPECT_EQ(counter.freezes(), 0u);
}

TEST(FrameCounter, AFreezeIsAGapWellAboveTheRecentMean) {
    const struct {
        int gapMs;
        std::uint64_t freezes;
    } cases[] = {
        {100, 0},  // 33 ms frames: below max(3 × 33, 33 + 150) = 183
        {182, 0},
        {184, 1},
        {2000, 1},
    };
    for (const auto& c : cases) {
        FrameCounter counter;
        std::int64_t at = 0;
        for (int i = 0; i < 31; ++i) {
            counter.frame(at);
            at += 33;
        }
        counter.frame(at - 33 + c.gapMs);
        EXPECT_EQ(counter.freezes(), c.freezes) << c.gapMs;
    }
}

TEST(FrameCounter, SlowButSteadyFramesAreNoFreeze) {
    FrameCounter counter;
    for (int i = 0; i < 20; ++i) {
        counter.frame(i * 500);  // two frames a second, as a static screen at a low rate gives
    }
    EXPECT_EQ(counter.freezes(), 0u);
}
