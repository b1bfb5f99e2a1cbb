#pragma once
// Filters for "error" messages of the signalling connection ({"sessionId", "error": {"code"}}):
// whether an error belongs to a session other than the current one.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane {

// The error concerns an earlier session: it names another session, or it reports a stale session
// while there is no current one. An empty current id counts as no current session.
bool lateSessionError(const nlohmann::ordered_json& message, const std::optional<QString>& currentSessionId);

// The error is to be dropped without any effect or text: a late error, or the peer of the current
// session being away.
bool quietSessionError(const nlohmann::ordered_json& message, const std::optional<QString>& currentSessionId);

}  // namespace corvane
