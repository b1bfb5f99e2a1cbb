#include <gtest/gtest.h>

#include "util/token_bucket.h"
#include "util/window_limiter.h"

using namespace corvane::service;

TEST(WindowLimiter, RefusesOverTheLimitUntilTheOldestEventLeavesTheWindow) {
    WindowLimiter limiter(2, 60'000);
    EXPECT_TRUE(limiter.tryAcquire("a", 0).allowed);
    EXPECT_TRUE(limiter.tryAcquire("a", 10'000).allowed);
    const LimitVerdict refused = limiter.tryAcquire("a", 20'000);
    EXPECT_FALSE(refused.allowed);
    EXPECT_EQ(refused.retryAfterMs, 40'000);
    EXPECT_TRUE(limiter.tryAcquire("b", 20'000).allowed) << "keys are counted apart";
    EXPECT_TRUE(limiter.tryAcquire("a", 60'000).allowed) << "the first event left the window";
    EXPECT_FALSE(limiter.tryAcquire("a", 60'001).allowed);
}

TEST(WindowLimiter, PeekAndRefusalsCountNothing) {
    WindowLimiter limiter(1, 1'000);
    EXPECT_TRUE(limiter.peek("a", 0).allowed);
    EXPECT_TRUE(limiter.peek("a", 0).allowed);
    limiter.record("a", 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(limiter.tryAcquire("a", 500).allowed);
    }
    EXPECT_TRUE(limiter.tryAcquire("a", 1'000).allowed);
}

TEST(WindowLimiter, RetryAfterIsWholeSecondsRoundedUp) {
    EXPECT_EQ(retryAfterSeconds(1), 1);
    EXPECT_EQ(retryAfterSeconds(1'000), 1);
    EXPECT_EQ(retryAfterSeconds(1'001), 2);
    EXPECT_EQ(retryAfterSeconds(0), 1);
}

TEST(TokenBucket, AllowsABurstThenTheSteadyRate) {
    TokenBucket bucket(10, 3, 0);
    EXPECT_TRUE(bucket.take(0));
    EXPECT_TRUE(bucket.take(0));
    EXPECT_TRUE(bucket.take(0));
    EXPECT_FALSE(bucket.take(0));
    EXPECT_FALSE(bucket.take(50)) << "half a token after 50 ms at 10 per second";
    EXPECT_TRUE(bucket.take(100));
    EXPECT_TRUE(bucket.take(10'000));
    EXPECT_TRUE(bucket.take(10'000));
    EXPECT_TRUE(bucket.take(10'000));
    EXPECT_FALSE(bucket.take(10'000)) << "the burst caps what idle time saves up";
}
