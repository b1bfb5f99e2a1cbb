#pragma once
// Short texts the screens share: remaining times, history states and six-digit code input.
#include <QString>
#include <chrono>
#include <optional>

namespace corvane::ui {

// The remaining time as m:ss, or h:mm:ss from one hour on; whole seconds rounded up, a negative
// duration shows 0:00.
QString formatClock(std::chrono::microseconds remaining);

// The label of a history entry's state: "ended" is "Ended", "rejected" "Declined", and an unknown
// state is shown with spaces for underscores and a capital first letter.
QString historyStateLabel(const std::optional<QString>& state);

// A code field keeps digits only, at most six of them.
QString codeInputFilter(const QString& text);

}  // namespace corvane::ui
