#pragma once
// Every time window (heartbeats, watchdogs, rate limits, waits) is measured on a monotonic clock, so
// a change of the wall clock can neither stretch nor cut one short. Code takes a clock by reference;
// tests pass a ManualClock and move time themselves.
#include <chrono>

namespace corvane {

class MonotonicClock {
public:
    using Duration = std::chrono::milliseconds;
    virtual ~MonotonicClock() = default;
    // Time since an arbitrary fixed start; never goes backwards.
    virtual Duration now() const = 0;
};

class SteadyClock final : public MonotonicClock {
public:
    Duration now() const override {
        return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now().time_since_epoch());
    }
    static SteadyClock& instance() {
        static SteadyClock clock;
        return clock;
    }
};

class ManualClock final : public MonotonicClock {
public:
    Duration now() const override { return now_; }
    void advance(Duration by) { now_ += by; }

private:
    Duration now_{0};
};

}  // namespace corvane
