#pragma once
// When the service gives up on a connection that is not a signalling socket: one that sends
// nothing for too long, one whose request trickles in too slowly, and one that was refused and
// does not go away after its answer.
#include <QtGlobal>

#include "config/service_config.h"

namespace corvane::service {

enum class ConnectionPhase { Idle, MidRequest, Refused, Upgraded };

// Refused connections get this long to read their answer.
inline constexpr qint64 kRefusedLingerMs = 2'000;

// True when a connection in phase, last heard at lastHeardMs, whose current phase began at
// phaseStartMs, is to be closed at nowMs.
bool connectionExpired(ConnectionPhase phase, qint64 nowMs, qint64 lastHeardMs, qint64 phaseStartMs,
                       const Limits& limits);

}  // namespace corvane::service
