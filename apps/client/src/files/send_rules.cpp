#include "files/send_rules.h"

#include <algorithm>

namespace corvane::files {

QueueIntake planIntake(int picked, int queueLength, bool idle) {
    QueueIntake intake;
    if (picked <= 0) {
        return intake;
    }
    intake.offerFirstNow = idle;
    const int remaining = picked - (idle ? 1 : 0);
    intake.queued = std::min(remaining, std::max(0, kMaxQueued - queueLength));
    intake.leftOver = remaining - intake.queued;
    return intake;
}

bool pausesQueue(bool ok, bool next, int waiting) {
    return ok && !next && waiting > 0;
}

bool givesWayTo(const QString& ownTransferId, const QString& peerTransferId) {
    return ownTransferId > peerTransferId;
}

}  // namespace corvane::files
