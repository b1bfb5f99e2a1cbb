#include "util/iso_time.h"

#include <QDateTime>

namespace corvane::service {

std::string isoTime(qint64 msSinceEpoch) {
    // Qt::UTC (not a UTC QTimeZone) is what makes Qt write the "Z" suffix.
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs).toStdString();
}

}  // namespace corvane::service
