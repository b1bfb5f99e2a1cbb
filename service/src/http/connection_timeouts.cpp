#include "http/connection_timeouts.h"

namespace corvane::service {

bool connectionExpired(ConnectionPhase phase, qint64 nowMs, qint64 lastHeardMs, qint64 phaseStartMs,
                       const Limits& limits) {
    switch (phase) {
        case ConnectionPhase::Idle:
            return nowMs - lastHeardMs >= limits.idleConnectionMs;
        case ConnectionPhase::MidRequest:
            return nowMs - phaseStartMs >= limits.requestMs;
        case ConnectionPhase::Refused:
            return nowMs - phaseStartMs >= kRefusedLingerMs;
        case ConnectionPhase::Upgraded:
            return false;  // signalling has its own authentication and silence limits
    }
    return false;
}

}  // namespace corvane::service
