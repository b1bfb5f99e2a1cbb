#pragma once
// The rate limits around codes, one place so sign-in and deletion share them.
#include "config/service_config.h"
#include "util/window_limiter.h"

namespace corvane::service {

struct SignInLimits {
    explicit SignInLimits(const Limits& limits)
        : resendPerEmail(1, limits.resendWaitMs),
          codesPerEmail(limits.codesPerEmailPerHour, 3'600'000),
          codesPerAddress(limits.codesPerAddressPerHour, 3'600'000),
          twoStepFailures(limits.twoStepFailuresBeforeLock, limits.twoStepLockMs) {}

    WindowLimiter resendPerEmail;
    WindowLimiter codesPerEmail;
    WindowLimiter codesPerAddress;
    WindowLimiter twoStepFailures;  // per account

    void forgetIdle(qint64 nowMs) {
        resendPerEmail.forgetIdle(nowMs);
        codesPerEmail.forgetIdle(nowMs);
        codesPerAddress.forgetIdle(nowMs);
        twoStepFailures.forgetIdle(nowMs);
    }
};

}  // namespace corvane::service
