#pragma once
// Reuses a lock source's answer for a short time, so that a burst of input does not wait for a
// bus round trip at every event. A lock is then seen at most that much later than it was told,
// which is well within the time a desktop takes to announce its lock screen at all.
#include <chrono>
#include <functional>
#include <optional>

#include "native/session/lock_answer.h"

namespace corvane::input {

class RecentAnswer : public LockSource {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    RecentAnswer(LockSource& source, std::chrono::milliseconds keep,
                 Clock now = std::chrono::steady_clock::now)
        : source_(source), keep_(keep), now_(std::move(now)) {}

    LockAnswer read() override;

private:
    LockSource& source_;
    std::chrono::milliseconds keep_;
    Clock now_;
    std::optional<LockAnswer> answer_;
    std::chrono::steady_clock::time_point readAt_;
};

}  // namespace corvane::input
