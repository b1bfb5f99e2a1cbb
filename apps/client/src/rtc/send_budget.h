#pragma once
// How much one data channel may hold back for its partner, and when a partner counts as no
// longer reading.
//
// Every message waits in the channel until the partner takes it, so a partner that asks for
// answers faster than it reads them would make us hold them all. A channel takes a message only
// while what it already holds, with the message, stays within its ceiling; a message that does not
// fit is refused, not queued. A refusal starts the partner's patience: a partner that has not read
// the channel down to its low mark when the patience ran out has stopped reading.
#include <QtGlobal>
#include <chrono>
#include <optional>

namespace corvane::rtc {

class SendBudget {
public:
    using milliseconds = std::chrono::milliseconds;

    SendBudget(quint64 ceiling, milliseconds patience) : ceiling_(ceiling), patience_(patience) {}

    void setCeiling(quint64 ceiling) { ceiling_ = ceiling; }

    // A message of size bytes with buffered bytes already waiting, at now: whether it may go.
    bool admit(quint64 buffered, quint64 size, milliseconds now);
    // The channel was read down to its low mark: the partner reads, the patience is off.
    void drained() { refusedSince_.reset(); }
    // When the patience that a refusal started runs out; none while nothing was refused since the
    // last drain.
    std::optional<milliseconds> patienceEndsAt() const;
    // Whether the partner read nothing of a full channel for the whole patience.
    bool stalled(milliseconds now) const;

private:
    quint64 ceiling_;
    milliseconds patience_;
    std::optional<milliseconds> refusedSince_;
};

}  // namespace corvane::rtc
