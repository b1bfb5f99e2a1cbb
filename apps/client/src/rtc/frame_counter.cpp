#include "rtc/frame_counter.h"

#include <algorithm>

namespace corvane::rtc {

namespace {
constexpr std::size_t kIntervals = 30;
constexpr std::int64_t kSecondMs = 1000;
}  // namespace

void FrameCounter::frame(std::int64_t atMs) {
    ++frames_;
    if (last_) {
        const std::int64_t gap = std::max<std::int64_t>(0, atMs - *last_);
        if (!intervals_.empty()) {
            const double mean = static_cast<double>(intervalSum_) / static_cast<double>(intervals_.size());
            if (static_cast<double>(gap) >= std::max(3.0 * mean, mean + 150.0)) {
                ++freezes_;
            }
        }
        intervals_.push_back(gap);
        intervalSum_ += gap;
        if (intervals_.size() > kIntervals) {
            intervalSum_ -= intervals_.front();
            intervals_.pop_front();
        }
    }
    last_ = atMs;
    recent_.push_back(atMs);
    while (!recent_.empty() && recent_.front() <= atMs - kSecondMs) {
        recent_.pop_front();
    }
}

std::optional<double> FrameCounter::framesPerSecond(std::int64_t nowMs) const {
    if (!last_) {
        return std::nullopt;
    }
    const auto inWindow = std::count_if(recent_.begin(), recent_.end(), [&](std::int64_t at) {
        return at > nowMs - kSecondMs && at <= nowMs;
    });
    return static_cast<double>(inWindow);
}

}  // namespace corvane::rtc
