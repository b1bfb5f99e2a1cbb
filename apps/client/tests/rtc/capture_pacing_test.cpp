#include <gtest/gtest.h>

#include "rtc/capture_pacing.h"

using corvane::rtc::captureInterval;
using corvane::rtc::CapturePacing;
using corvane::rtc::countedReadTime;
using corvane::rtc::nextCaptureRead;

namespace {

constexpr std::int64_t kMs = 1'000'000;

}  // namespace

TEST(CapturePacing, ReadsAChangeAtOnceUnlessTheLastReadIsWithinOneInterval) {
    const std::int64_t interval = captureInterval(60);  // 16.67 ms
    const std::int64_t refresh = 1000 * kMs;
    const struct {
        const char* what;
        std::optional<std::int64_t> lastReadAt;
        std::optional<std::int64_t> changedAt;
        std::int64_t readAt;
    } cases[] = {
        {"the first read is at once", std::nullopt, std::nullopt, 0},
        {"a change long after the last read: at once", 100 * kMs, 500 * kMs, 500 * kMs},
        {"a change just one interval after it: at once", 100 * kMs, 100 * kMs + interval,
         100 * kMs + interval},
        {"a change inside the interval: held to its end", 100 * kMs, 105 * kMs, 100 * kMs + interval},
        {"a change at the read's own time: held to the interval's end", 100 * kMs, 100 * kMs,
         100 * kMs + interval},
        {"an unchanged screen: read again after the refresh", 100 * kMs, std::nullopt, 1100 * kMs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextCaptureRead({c.lastReadAt, c.changedAt, interval, refresh}), c.readAt) << c.what;
    }
}

TEST(CapturePacing, TheIntervalFollowsTheFrameRate) {
    const struct {
        int fps;
        std::int64_t intervalNs;
    } cases[] = {{60, 16'666'666}, {30, 33'333'333}, {5, 200 * kMs}, {0, 1000 * kMs}, {-3, 1000 * kMs}};
    for (const auto& c : cases) {
        EXPECT_EQ(captureInterval(c.fps), c.intervalNs) << c.fps;
    }
    // A frame rate below one refresh a second never reads an unchanged screen more often than it.
    EXPECT_EQ(nextCaptureRead({0, std::nullopt, captureInterval(1) * 2, 1000 * kMs}), 2000 * kMs);
}

// A steadily changing screen keeps the full frame rate although the reader wakes late.
TEST(CapturePacing, AReadLateByLessThanAnIntervalCountsFromItsDueTime) {
    const std::int64_t interval = 20 * kMs;
    const struct {
        const char* what;
        std::int64_t dueAt;
        std::int64_t now;
        std::int64_t counted;
    } cases[] = {
        {"on time", 100 * kMs, 100 * kMs, 100 * kMs},
        {"3 ms late", 100 * kMs, 103 * kMs, 100 * kMs},
        {"just under an interval late", 100 * kMs, 119 * kMs, 100 * kMs},
        {"an interval late: no burst to catch up", 100 * kMs, 120 * kMs, 120 * kMs},
        {"long after (a first read, due at 0)", 0, 500 * kMs, 500 * kMs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countedReadTime(c.dueAt, c.now, interval), c.counted) << c.what;
    }
    // Reads of a screen that changes all the time, each woken 3 ms late, stay 20 ms apart.
    CapturePacing pacing{0, 1 * kMs, interval, 1000 * kMs};
    for (int frame = 1; frame <= 50; ++frame) {
        const std::int64_t due = nextCaptureRead(pacing);
        pacing.lastReadAt = countedReadTime(due, due + 3 * kMs, interval);
        pacing.changedAt = *pacing.lastReadAt + 4 * kMs;
    }
    EXPECT_EQ(*pacing.lastReadAt, 50 * interval);
}
