#include "util/IsoTime.h"

#include <QDateTime>
#include <QTimeZone>

namespace corvane::service {

std::string isoTime(qint64 msSinceEpoch) {
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, QTimeZone::utc())
        .toString(Qt::ISODateWithMs)
        .toStdString();
}

}  // namespace corvane::service
