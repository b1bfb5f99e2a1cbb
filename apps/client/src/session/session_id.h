#pragma once
// The id of a session as the service sent it: a string as it is, any other value but null as its
// JSON text. Screens compare it to tell whether a dialog still belongs to the session it opened for.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane {

std::optional<QString> sessionIdOf(const std::optional<nlohmann::ordered_json>& session);
// The same, with an empty id taken as none.
std::optional<QString> knownSessionIdOf(const std::optional<nlohmann::ordered_json>& session);

}  // namespace corvane
