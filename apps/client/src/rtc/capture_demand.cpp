#include "rtc/capture_demand.h"

#include <algorithm>
#include <utility>

namespace corvane::rtc {

void CaptureDemand::limitFramesPerSecond(int fps) {
    {
        std::lock_guard lock(mutex_);
        if (limit_ == fps) {
            return;
        }
        limit_ = fps;
    }
    wake();
}

int CaptureDemand::framesPerSecondLimit() const {
    std::lock_guard lock(mutex_);
    return limit_;
}

void CaptureDemand::requestFrame() {
    {
        std::lock_guard lock(mutex_);
        frameRequested_ = true;
    }
    wake();
}

void CaptureDemand::requestFrameAt(Clock::time_point at) {
    {
        std::lock_guard lock(mutex_);
        frameRequestedAt_ = std::max(at, frameRequestedAt_.value_or(at));
    }
    wake();
}

void CaptureDemand::cancelFrameRequestAt() {
    std::lock_guard lock(mutex_);
    frameRequestedAt_.reset();
}

bool CaptureDemand::takeFrameRequest(Clock::time_point now) {
    std::lock_guard lock(mutex_);
    bool due = std::exchange(frameRequested_, false);
    if (frameRequestedAt_ && *frameRequestedAt_ <= now) {
        frameRequestedAt_.reset();
        due = true;
    }
    return due;
}

std::optional<CaptureDemand::Clock::time_point> CaptureDemand::nextFrameRequest() const {
    std::lock_guard lock(mutex_);
    return frameRequestedAt_;
}

void CaptureDemand::setWake(std::function<void()> wake) {
    std::lock_guard lock(mutex_);
    wake_ = std::move(wake);
}

void CaptureDemand::wake() {
    std::lock_guard lock(mutex_);
    if (wake_) {
        wake_();
    }
}

}  // namespace corvane::rtc
