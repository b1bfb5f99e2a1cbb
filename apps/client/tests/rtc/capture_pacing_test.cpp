#include <gtest/gtest.h>

#include "rtc/capture_pacing.h"

using corvane::rtc::captureInterval;
using corvane::rtc::CapturePacing;
using corvane::rtc::countedReadTime;
using corvane::rtc::nextCaptureRead;

namespace {

constexpr std::int64_t kMillisecond = 1'000'000;

}  // namespace

TEST(CapturePacing, ReadsAChangeAtOnceUnlessTheLastReadIsWithinOneInterval) {
    const std::int64_t interval = captureInterval(60);  // 16.67 ms
    const std::int64_t refresh = 1000 * kMillisecond;
    const struct {
        const char* what;
        std::optional<std::int64_t> lastReadAt;
        std::optional<std::int64_t> changedAt;
        std::int64_t readAt;
    } cases[] = {
        {"the first read is at once", std::nullopt, std::nullopt, 0},
        {"a change long after the last read: at once", 100 * kMillisecond, 500 * kMillisecond,
         500 * kMillisecond},
        {"a change just one interval after it: at once", 100 * kMillisecond, 100 * kMillisecond + interval,
         100 * kMillisecond + interval},
        {"a change inside the interval: held to its end", 100 * kMillisecond, 105 * kMillisecond,
         100 * kMillisecond + interval},
        {"a change at the read's own time: held to the interval's end", 100 * kMillisecond,
         100 * kMillisecond, 100 * kMillisecond + interval},
        {"an unchanged screen: read again after the refresh", 100 * kMillisecond, std::nullopt,
         1100 * kMillisecond},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(nextCaptureRead({c.lastReadAt, c.changedAt, interval, refresh}), c.readAt) << c.what;
    }
}

TEST(CapturePacing, TheIntervalFollowsTheFrameRate) {
    const struct {
        int fps;
        std::int64_t intervalNs;
    } cases[] = {{60, 16'666'666},
                 {30, 33'333'333},
                 {5, 200 * kMillisecond},
                 {0, 1000 * kMillisecond},
                 {-3, 1000 * kMillisecond}};
    for (const auto& c : cases) {
        EXPECT_EQ(captureInterval(c.fps), c.intervalNs) << c.fps;
    }
    // A frame rate below one refresh a second never reads an unchanged screen more often than it.
    EXPECT_EQ(nextCaptureRead({0, std::nullopt, captureInterval(1) * 2, 1000 * kMillisecond}),
              2000 * kMillisecond);
}

// A steadily changing screen keeps the full frame rate although the reader wakes late.
TEST(CapturePacing, AReadLateByLessThanAnIntervalCountsFromItsDueTime) {
    const std::int64_t interval = 20 * kMillisecond;
    const struct {
        const char* what;
        std::int64_t dueAt;
        std::int64_t now;
        std::int64_t counted;
    } cases[] = {
        {"on time", 100 * kMillisecond, 100 * kMillisecond, 100 * kMillisecond},
        {"3 ms late", 100 * kMillisecond, 103 * kMillisecond, 100 * kMillisecond},
        {"just under an interval late", 100 * kMillisecond, 119 * kMillisecond, 100 * kMillisecond},
        {"an interval late: no burst to catch up", 100 * kMillisecond, 120 * kMillisecond,
         120 * kMillisecond},
        {"long after (a first read, due at 0)", 0, 500 * kMillisecond, 500 * kMillisecond},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(countedReadTime(c.dueAt, c.now, interval), c.counted) << c.what;
    }
    // Reads of a screen that changes all the time, each woken 3 ms late, stay 20 ms apart.
    CapturePacing pacing{0, 1 * kMillisecond, interval, 1000 * kMillisecond};
    for (int frame = 1; frame <= 50; ++frame) {
        const std::int64_t due = nextCaptureRead(pacing);
        pacing.lastReadAt = countedReadTime(due, due + 3 * kMillisecond, interval);
        pacing.changedAt = *pacing.lastReadAt + 4 * kMillisecond;
    }
    EXPECT_EQ(*pacing.lastReadAt, 50 * interval);
}
