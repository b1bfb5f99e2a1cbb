#pragma once
// Tells the controller why its input was not applied, at most once per 3 s for each reason, and
// keeps the host's own note that its Corvane window refused input, for 5 s after the last time.
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "corvane/time/monotonic_clock.h"

namespace corvane {

class BlockedInputReporter {
public:
    static constexpr std::chrono::milliseconds kRepeatAfter{3000};
    static constexpr std::chrono::milliseconds kAppWindowNote{5000};

    // send: puts an "input.blocked" message with the reason on the control channel.
    // changed: what the host shows changed (the app-window note came or went).
    BlockedInputReporter(const MonotonicClock& clock, std::function<void(const QString& reason)> send,
                         std::function<void()> changed);
    BlockedInputReporter(const BlockedInputReporter&) = delete;
    BlockedInputReporter& operator=(const BlockedInputReporter&) = delete;

    void report(const QString& reason);
    // The Corvane window refused input less than 5 s ago; the desk client asks only while a
    // session exists.
    bool appWindowBlockedRecently() const;
    // A new session was requested: the note of the last one goes.
    void forgetAppWindow();

private:
    const MonotonicClock& clock_;
    std::function<void(const QString&)> send_;
    std::function<void()> changed_;
    std::map<QString, std::chrono::milliseconds> sentAt_;
    std::optional<std::chrono::milliseconds> appWindowBlockedAt_;
    QTimer appWindowTimer_;
};

}  // namespace corvane
