#include "wake_on_lan/wake_pacer.h"

namespace corvane::wol {

bool WakePacer::admit(const QList<QByteArray>& macs, milliseconds now) {
    for (auto it = sentAt_.begin(); it != sentAt_.end();) {
        // A clock that went back counts as long ago.
        it = now - it.value() >= kPerTarget || now < it.value() ? sentAt_.erase(it) : std::next(it);
    }
    for (const QByteArray& mac : macs) {
        if (sentAt_.contains(mac)) {
            return false;
        }
    }
    if (sentAt_.size() + macs.size() > kMaxTargets) {
        return false;
    }
    for (const QByteArray& mac : macs) {
        sentAt_.insert(mac, now);
    }
    return true;
}

}  // namespace corvane::wol
