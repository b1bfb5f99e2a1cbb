#pragma once
// The host's inactivity limit as pure decisions: when to warn the controller, when to end the
// session, how activity moves the deadline. Times are on the client's monotonic clock.
#include <QString>
#include <chrono>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

using std::chrono::milliseconds;

// The limits a host may choose, in minutes; 0 is off.
inline constexpr int kInactivityChoices[] = {0, 5, 10, 15, 30, 60};

bool inactivityChoice(int minutes);

// The controller's keep counts at most once a second.
inline constexpr milliseconds kKeepInterval{1000};

enum class InactivityStep { None, Warn, End };

QString inactivityStepText(InactivityStep step);

class InactivityTracker {
public:
    // minute: the length of one minute of the limit (shortened only in tests); the warning stands
    // for the last minute.
    InactivityTracker(int minutes, milliseconds now, milliseconds minute = std::chrono::minutes(1));

    int minutes() const { return minutes_; }
    void setMinutes(int minutes) { minutes_ = minutes; }
    bool warned() const { return warned_; }
    void markWarned() { warned_ = true; }

    milliseconds deadline() const;
    milliseconds warnAt() const;
    // When the timer should look again.
    milliseconds nextCheck() const;
    // Whole seconds to the deadline, rounded up; 0 once it passed.
    int secondsLeft(milliseconds now) const;
    InactivityStep step(milliseconds now) const;
    // Activity at now moves the deadline; answers whether a warning stood (it is cleared).
    bool activity(milliseconds now);

private:
    int minutes_;
    milliseconds minute_;
    milliseconds lastActivity_;
    bool warned_ = false;
};

// The inactivity banner's line: "Ending in <n> s — no activity".
QString inactivityWarningText(int seconds);

// A sent control message of this type counts as activity of this side.
bool sentMessageIsActivity(const QString& type);

// The seconds of an "inactivity.warning" when it is an int from 1 to 60.
std::optional<int> warningSeconds(const nlohmann::ordered_json& message);

}  // namespace corvane
