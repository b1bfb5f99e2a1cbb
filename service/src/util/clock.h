#pragma once
// The service's one clock. Its deadlines (request expiry, partner grace, code lifetimes) are stored in
// the database and sent to desks as ISO times, so they live on the wall clock; tests pass a
// ManualClock and move time themselves instead of sleeping.
#include <QtGlobal>

namespace corvane::service {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch.
    virtual qint64 nowMs() const = 0;
};

class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
};

class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMs) : now_(startMs) {}
    qint64 nowMs() const override { return now_; }
    void advanceMs(qint64 ms) { now_ += ms; }

private:
    qint64 now_;
};

}  // namespace corvane::service
