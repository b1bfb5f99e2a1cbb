#pragma once
// The sentence a person sees for the end of a session, for the role they had in it.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane {

// The text of an end reason for a viewer in `role` ("host", "controller", or anything else for a
// viewer with no role). The peer's name replaces the generic "The host"/"The controller" wording;
// `ender` is the role that ended the session. Unknown codes are turned into a readable phrase.
QString endReasonLabel(const QString& reason, const QString& role,
                       const std::optional<QString>& peerName = std::nullopt,
                       const std::optional<QString>& ender = std::nullopt);

// The text of an end reason that arrived from outside and may be free text. Free text is quoted;
// with `live` (the session is ending right now) it is attributed to the peer.
QString endReasonDisplay(const nlohmann::ordered_json& reason, const QString& role,
                         const std::optional<QString>& peerName, const nlohmann::ordered_json& ender,
                         bool live = false);

// A reason text from the service made safe to keep and show: one line, single spaces, at most 160
// UTF-8 bytes.
QString endReasonText(const std::optional<QString>& value);

}  // namespace corvane
