#pragma once
// Desk names: the check of a name a person types, and the cleaning of a name that arrives from the
// service or the peer before it is shown.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane {

// None for a valid desk name, else the (untranslated) sentence saying what is wrong.
std::optional<QString> nameError(const QString& name);

// The name without control characters, line breaks or bidirectional marks, trimmed and cut to 80
// code points.
QString displayName(const QString& name);
// The empty text for a value that is not a text.
QString displayName(const nlohmann::ordered_json& value);

}  // namespace corvane
