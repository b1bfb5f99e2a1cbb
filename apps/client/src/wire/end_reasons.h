#pragma once
// Which end reasons exist, which only the service may give, and which reason and ender the
// application accepts when a peer reports the end of a session.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane {

// The trimmed reason is one the application has texts for.
bool knownEndReason(const QString& reason);
// The trimmed reason is one that only the service may give.
bool isServiceOwnedReason(const QString& reason);

// The value itself when it is "host" or "controller".
std::optional<QString> endedByRole(const nlohmann::ordered_json& value);

// The reason this desk reports to the service for an end its peer announced but did not report.
// `role` is this desk's own role.
QString lateReportReason(const QString& reason, const QString& role);

// The reason accepted from a peer's stop message: the trimmed reason when the sender may give it,
// else the sender's plain stop reason. A value that is not a text counts as the empty text.
QString peerStopReason(const nlohmann::ordered_json& reason, bool fromHost);

// Who ended the session a peer's stop message reports: the sender, unless the message passes on a
// service reason together with a valid "endedBy".
QString stopEnder(const nlohmann::ordered_json& message, const QString& ownRole);

}  // namespace corvane
