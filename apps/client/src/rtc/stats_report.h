#pragma once
// Statistics in the shape of the W3C identifiers: one JSON object per report with "id", "type",
// "timestamp" and camelCase members.
#include <vector>

#include <nlohmann/json.hpp>

namespace corvane::rtc {

using StatsReport = nlohmann::ordered_json;
using StatsReports = std::vector<StatsReport>;

}  // namespace corvane::rtc
