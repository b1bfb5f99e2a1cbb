#include "util/clock.h"

#include <QDateTime>

namespace corvane::service {

qint64 SystemClock::nowMs() const {
    return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace corvane::service
