#pragma once
// Faults tests switch on to see how desks cope: slow answers, a mail outage and a restart window.
#include <QtGlobal>

namespace corvane::service {

struct Faults {
    int answerDelayMs = 0;         // REST answers and signalling frames wait this long
    bool mailUnavailable = false;  // codes cannot be sent
    qint64 restartingUntilMs = 0;  // until then new work is refused as "restarting"

    bool restarting(qint64 nowMs) const { return nowMs < restartingUntilMs; }
};

}  // namespace corvane::service
