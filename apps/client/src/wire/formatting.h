#pragma once
// How durations and session times are written on screen.
#include <QString>
#include <chrono>
#include <nlohmann/json.hpp>

namespace corvane {

// "1 h", "1 h 1 min", "1 min 1 s", "1 min", "5 s"; the empty text for a negative duration.
QString formatDuration(std::chrono::microseconds duration);

// An ISO 8601 moment in the chosen time zone as "3/5/2024, 12:07:09 AM"; "—" for anything that is
// not such a moment.
QString formatSessionTime(const nlohmann::ordered_json& value);
// The same moment to the minute, as the lists show it (History, the account's devices):
// "3/5/2024, 12:07 AM"; "—" likewise.
QString formatListTime(const nlohmann::ordered_json& value);

}  // namespace corvane
