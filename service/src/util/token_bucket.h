#pragma once
// Smooths a stream of events: a burst of up to `burst`, then `perSecond` on average.
#include <QtGlobal>

namespace corvane::service {

class TokenBucket {
public:
    TokenBucket(double perSecond, double burst, qint64 nowMs);
    bool take(qint64 nowMs);

private:
    double perSecond_;
    double burst_;
    double tokens_;
    qint64 lastMs_;
};

}  // namespace corvane::service
