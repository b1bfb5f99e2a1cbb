#pragma once
// At most maxEvents per key within any window of windowMs. A refusal says how long until the oldest
// counted event leaves the window, which is what a retry-after answer tells the caller.
#include <QtGlobal>
#include <deque>
#include <string>
#include <unordered_map>

namespace corvane::service {

struct LimitVerdict {
    bool allowed = true;
    qint64 retryAfterMs = 0;
};

class WindowLimiter {
public:
    WindowLimiter(int maxEvents, qint64 windowMs);

    // Counts an event for key when allowed; a refused attempt is not counted.
    LimitVerdict tryAcquire(const std::string& key, qint64 nowMs);
    // The verdict tryAcquire would give, without counting anything.
    LimitVerdict peek(const std::string& key, qint64 nowMs);
    void record(const std::string& key, qint64 nowMs);
    void clear(const std::string& key);
    // Drops keys whose events all left the window, so idle keys do not pile up.
    void forgetIdle(qint64 nowMs);

private:
    void prune(std::deque<qint64>& events, qint64 nowMs) const;

    int maxEvents_;
    qint64 windowMs_;
    std::unordered_map<std::string, std::deque<qint64>> events_;
};

// Whole seconds for a retry-after header, never 0 for a real wait.
int retryAfterSeconds(qint64 ms);

}  // namespace corvane::service
