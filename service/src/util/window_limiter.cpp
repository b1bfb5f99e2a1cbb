#include "util/window_limiter.h"

namespace corvane::service {

WindowLimiter::WindowLimiter(int maxEvents, qint64 windowMs) : maxEvents_(maxEvents), windowMs_(windowMs) {}

void WindowLimiter::prune(std::deque<qint64>& events, qint64 nowMs) const {
    while (!events.empty() && events.front() <= nowMs - windowMs_) {
        events.pop_front();
    }
}

LimitVerdict WindowLimiter::peek(const std::string& key, qint64 nowMs) {
    auto it = events_.find(key);
    if (it == events_.end()) {
        return {};
    }
    prune(it->second, nowMs);
    if (static_cast<int>(it->second.size()) < maxEvents_) {
        return {};
    }
    return {false, it->second.front() + windowMs_ - nowMs};
}

void WindowLimiter::record(const std::string& key, qint64 nowMs) {
    events_[key].push_back(nowMs);
}

LimitVerdict WindowLimiter::tryAcquire(const std::string& key, qint64 nowMs) {
    LimitVerdict verdict = peek(key, nowMs);
    if (verdict.allowed) {
        record(key, nowMs);
    }
    return verdict;
}

void WindowLimiter::clear(const std::string& key) {
    events_.erase(key);
}

void WindowLimiter::forgetIdle(qint64 nowMs) {
    for (auto it = events_.begin(); it != events_.end();) {
        prune(it->second, nowMs);
        it = it->second.empty() ? events_.erase(it) : std::next(it);
    }
}

int retryAfterSeconds(qint64 ms) {
    return ms <= 0 ? 1 : static_cast<int>((ms + 999) / 1000);
}

}  // namespace corvane::service
