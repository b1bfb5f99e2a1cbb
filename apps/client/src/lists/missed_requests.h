#pragma once
// Connection requests that reached this desk while it was offline, as "authenticated" lists them,
// and the banner lines that tell the user about them.
#include <QDateTime>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace corvane {

struct MissedRequest {
    QDateTime at;
    QString controllerName;      // at most 80 code points, as sent
    QString controllerPublicId;  // nine digits, or empty
    bool unattended = false;
};

// The last 20 entries of a list, in list order; entries that are not objects or lack a readable
// "at" are skipped. Anything but a list gives none.
QList<MissedRequest> parseMissed(const nlohmann::ordered_json& value);
// "Ana (123 456 789) asked to connect at 3/5/2024, 1:07 PM."
QString missedLine(const MissedRequest& request);
QString missedHeading(qsizetype count);

}  // namespace corvane
