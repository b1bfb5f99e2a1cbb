#pragma once
// Times as the stored records of unattended access write them: ISO 8601 in UTC.
#include <optional>

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

// "2024-05-01T12:00:00.000Z".
std::string isoUtc(const QDateTime& time);
// A text in ISO 8601 form as a date-time; none for anything else.
std::optional<QDateTime> readIso(const nlohmann::ordered_json& value);

}  // namespace corvane::unattended
