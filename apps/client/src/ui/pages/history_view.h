#pragma once
// What one row of the History page says about a past session, as a function of the entry the
// service listed and this desk's device id: title, state, times, the partner's desk ID, how it
// ended and whether "Connect again" is offered.
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane::ui {

// The time between two ISO 8601 moments as formatDuration writes it; empty unless both are
// readable moments, and empty when the end comes first.
QString sessionDuration(const nlohmann::ordered_json& start, const nlohmann::ordered_json& end);
// How long the session lasted: from its connection (or, never connected, its acceptance) to its
// end; empty for a failed or cancelled sign-in and for a session without a start or an end.
QString historyDuration(const nlohmann::ordered_json& entry);

struct HistoryRow {
    QString title;       // "<controller> → <host>"
    QString state;       // the state label
    QString when;        // "<time> · lasted <duration> · Attended"
    QString peerDeskId;  // "Controller desk ID 123 456 789", or empty
    QString endText;     // how it ended, or empty
    // The desk ID "Connect again" asks, and in which mode; none when it is not offered.
    std::optional<QString> connectAgainId;
    bool connectAgainUnattended = false;
};

// canConnect: this desk may ask for a session now (online, no session of its own).
HistoryRow historyRow(const nlohmann::ordered_json& entry, const QString& deviceId, bool canConnect);

}  // namespace corvane::ui
