#include "rtc/capture_demand.h"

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

bool CaptureDemand::takeFrameRequest() {
    std::lock_guard lock(mutex_);
    return std::exchange(frameRequested_, false);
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
