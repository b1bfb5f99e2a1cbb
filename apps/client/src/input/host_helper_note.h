#pragma once
// What the controller keeps of the host's word on its input helper ("input.blocked" with
// "host_input_starting" or "host_input_failed"), for its status line. The host repeats "starting"
// at most every 3 s while the controller's heartbeats find its helper still starting, and stops
// once the helper answered; so "starting" holds for a while after each telling and lapses by
// itself. "failed" holds until control comes back or the session ends.
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include "corvane/time/monotonic_clock.h"
#include "session/status_line.h"

namespace corvane {

class HostHelperNote {
public:
    // Longer than the host's 3 s between two tellings, with room for a busy machine.
    static constexpr std::chrono::milliseconds kStartingHolds{6000};

    // changed: what state() answers changed, also when "starting" lapsed.
    HostHelperNote(const MonotonicClock& clock, std::function<void()> changed);
    HostHelperNote(const HostHelperNote&) = delete;
    HostHelperNote& operator=(const HostHelperNote&) = delete;

    // The host's reason; false for one that is not about its helper.
    bool told(const QString& reason);
    HostHelper state() const;
    // Control came back, or the session changed: nothing is known of the host's helper.
    void forget();

private:
    const MonotonicClock& clock_;
    std::function<void()> changed_;
    std::optional<std::chrono::milliseconds> startingAt_;
    bool failed_ = false;
    QTimer lapse_;
};

}  // namespace corvane
