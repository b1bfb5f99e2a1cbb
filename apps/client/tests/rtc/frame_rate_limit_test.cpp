#include <gtest/gtest.h>

#include "rtc/frame_rate_limit.h"

using corvane::rtc::FrameRateLimit;

TEST(FrameRateLimit, PassesFramesUpToTheMaximumRate) {
    const struct {
        int captured;
        int limit;
        int passedPerSecond;
    } cases[] = {
        {60, 0, 60},                               // no limit
        {60, 30, 30},                              // every other frame
        {60, 20, 20}, {60, 15, 15}, {30, 60, 30},  // a limit above the capture rate changes nothing
        {30, 12, 10},                              // 12 does not divide 30: every third frame
    };
    for (const auto& c : cases) {
        FrameRateLimit limit;
        limit.setMaxFramesPerSecond(c.limit);
        int passed = 0;
        for (int i = 0; i < c.captured; ++i) {
            // Capture ticks jitter by a millisecond either way.
            const std::int64_t jitter = (i % 3 - 1) * 1'000'000;
            passed += limit.admit(std::int64_t(i) * 1'000'000'000 / c.captured + jitter) ? 1 : 0;
        }
        EXPECT_EQ(passed, c.passedPerSecond) << c.captured << " limited to " << c.limit;
    }
}
