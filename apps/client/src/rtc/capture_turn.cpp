#include "rtc/capture_turn.h"

namespace corvane::rtc {

CaptureTurn& CaptureTurn::process() {
    // Never destroyed: a capture still stopping while the process exits gives its turn back late.
    static CaptureTurn* turn = new CaptureTurn;
    return *turn;
}

CaptureTurn::Taken CaptureTurn::take(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    if (state_ == State::Running) {
        return Taken::AnotherRuns;
    }
    if (!released_.wait_for(lock, limit, [this] { return state_ == State::Free; })) {
        return Taken::AnotherStillStopping;
    }
    state_ = State::Running;
    return Taken::Yes;
}

void CaptureTurn::waitWhileStopping(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, limit, [this] { return state_ != State::Stopping; });
}

void CaptureTurn::stopping() {
    std::lock_guard lock(mutex_);
    state_ = State::Stopping;
}

void CaptureTurn::release() {
    {
        std::lock_guard lock(mutex_);
        state_ = State::Free;
    }
    released_.notify_all();
}

}  // namespace corvane::rtc
