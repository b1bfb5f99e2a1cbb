#pragma once
// The host's reports that an unattended session signed in ("session.authenticated"), kept by
// session id with the time each was sent, and the service's error answers to them.
#include <QDateTime>
#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

// An error message answers a report when its "sessionId" names one and its code is one the
// service gives a report it cannot take (INVALID_REQUEST, HOST_REQUIRED, SESSION_STATE,
// SESSION_NOT_FOUND). Such a report is forgotten; true when it was sent less than 60 s before
// `now`, so the answer need not be shown.
bool answersAuthenticated(QHash<QString, QDateTime>& sent, const nlohmann::ordered_json& message,
                          const QDateTime& now);

}  // namespace corvane::unattended
