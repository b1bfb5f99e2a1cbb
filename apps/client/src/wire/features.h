#pragma once
// The feature words a service message announces.
#include <QStringList>
#include <nlohmann/json.hpp>

namespace corvane {

// A list of at most 16 texts of at most 32 UTF-8 bytes each gives those texts in list order, each
// once. Anything else, even a single bad entry, gives no features at all.
QStringList featureList(const nlohmann::ordered_json& value);

}  // namespace corvane
