#pragma once
// The inactivity limit of a desk client's sessions. On the host: the chosen limit, the tracker of
// the running session and its one timer, which warns the controller a minute before the deadline
// and ends the session at it. On the controller: the host's standing warning. Lives with the
// client; the end of a session stops everything of that session.
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "corvane/time/monotonic_clock.h"
#include "inactivity/inactivity_tracker.h"

namespace corvane {

// What the desk client provides.
struct InactivityPort {
    // This side hosts the current session, which is live and authorised.
    std::function<bool()> hostingLive;
    // The current session is live (not pending), in either role.
    std::function<bool()> live;
    // This side hosts the current session.
    std::function<bool()> hosting;
    // Puts a message on the control channel.
    std::function<void(const nlohmann::ordered_json&)> send;
    // Ends the session with "inactivity_timeout".
    std::function<void()> endSession;
    std::function<void()> changed;
};

class InactivityWatch {
public:
    // minute: the length of one minute of the limit; tests shorten it.
    InactivityWatch(const MonotonicClock& clock, milliseconds minute, InactivityPort port);

    int minutes() const { return minutes_; }
    // The host's choice; throws ArgumentError ("minutes", "Not a choice") for a value that is not
    // offered. Does not store it.
    void setMinutes(int minutes);
    // The stored limit at start-up, taken without any effect on a session.
    void loadMinutes(int minutes) { minutes_ = inactivityChoice(minutes) ? minutes : 0; }

    // Host: the session became live and authorised; counting starts when a limit is set.
    void start();
    // Host: one sign of remote or local use.
    void noteActivity();
    // Host: the controller's "inactivity.keep"; counts at most once a second.
    void receiveKeep();
    // Either side's "Keep session" button.
    void keep();
    // Controller: the host's "inactivity.warning" and "inactivity.cleared".
    void receiveWarning(const nlohmann::ordered_json& message);
    void receiveCleared();
    // The end of a session: no tracker, no timer, no warning.
    void sessionEnded();

    // When the session ends unless someone acts, on the monotonic clock: the controller's standing
    // warning, or the host's deadline while it warned. None otherwise.
    std::optional<milliseconds> endsAt() const;
    bool counting() const { return tracker_ != nullptr; }

    // Host: looks at the deadline now and warns, ends the session or arms the timer for the next
    // look. The timer runs it when it is due.
    void check();

private:
    void schedule();
    void sendCleared();

    const MonotonicClock& clock_;
    milliseconds minute_;
    InactivityPort port_;
    int minutes_ = 0;
    std::unique_ptr<InactivityTracker> tracker_;
    QTimer timer_;
    std::optional<milliseconds> lastKeepAt_;
    std::optional<milliseconds> warningUntil_;
};

}  // namespace corvane
