// The "cpu" limitation from the encoder's own timing: the mean time a frame spends in the encoder
// against the interval at the frame rate aimed for, over the frames of the last 2 s.
#include <gtest/gtest.h>

#include <cmath>

#include "rtc/encoder_load.h"

using namespace corvane::rtc;

TEST(EncoderLimitation, TheMeanEncodeTimeAgainstTheFrameInterval) {
    struct Case {
        const char* what;
        std::vector<double> encodeMs;
        double fps;
        const char* expected;
    };
    const Case cases[] = {
        {"30 fps: 85 % of 33.3 ms is 28.33 ms", {28.4, 28.4, 28.4, 28.4, 28.4}, 30, "cpu"},
        {"just under the limit", {28.3, 28.3, 28.3, 28.3, 28.3}, 30, "none"},
        {"one slow frame among quick ones is the mean", {5, 5, 5, 5, 130}, 30, "cpu"},
        {"one slow frame that the mean absorbs", {5, 5, 5, 5, 5, 5, 5, 5, 5, 80}, 30, "none"},
        {"too few frames say nothing", {100, 100, 100, 100}, 30, "none"},
        {"no frames: a still screen", {}, 30, "none"},
        {"a lower frame rate leaves more time", {150, 150, 150, 150, 150}, 5, "none"},
        {"10 fps: 85 ms is the limit", {85, 85, 85, 85, 85}, 10, "cpu"},
        {"an unknown frame rate counts as 30", {30, 30, 30, 30, 30}, 0, "cpu"},
        {"a frame rate that is no number counts as 30", {20, 20, 20, 20, 20}, std::nan(""), "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encoderLimitation(c.encodeMs, c.fps), c.expected) << c.what;
    }
}

TEST(EncoderLoad, PairsEachOutputWithItsFrameAndForgetsOldOnes) {
    constexpr std::int64_t ms = 1000;
    EncoderLoad load;
    // Five frames of 40 ms each at 30 fps: overloaded.
    for (std::uint64_t pts = 1; pts <= 5; ++pts) {
        const std::int64_t at = static_cast<std::int64_t>(pts) * 100 * ms;
        load.entered(pts, at);
        load.left(pts, at + 40 * ms);
    }
    EXPECT_EQ(load.limitation(600 * ms, 30), "cpu");
    // The frames fall out of the window 2 s after they were encoded.
    EXPECT_EQ(load.limitation(2200 * ms, 30), "none");

    // A frame the encoder dropped (6) is not timed against the next output (7): each of 7..11
    // took 10 ms, and 6's wait would have made 7 look slow.
    load.entered(6, 3000 * ms);
    for (std::uint64_t pts = 7; pts <= 11; ++pts) {
        const std::int64_t at = 3500 * ms + static_cast<std::int64_t>(pts) * 30 * ms;
        load.entered(pts, at);
        load.left(pts, at + 10 * ms);
    }
    EXPECT_EQ(load.limitation(4000 * ms, 30), "none");
    // An output nothing entered for is not counted.
    load.left(99, 4000 * ms);
    EXPECT_EQ(load.limitation(4000 * ms, 30), "none");
}
