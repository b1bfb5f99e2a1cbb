#pragma once
// A session that has not ended, with what the service knows about each side's signalling.
#include <QtGlobal>
#include <array>
#include <optional>

#include "domain/session.h"

namespace corvane::service {

struct SidePresence {
    // The desk reported its peer connection as connected: it may hold the session through a
    // signalling outage, so losing its socket starts a grace instead of ending the session.
    bool connectedReported = false;
    // While set, the desk's signalling is away and the session ends at this time unless it returns.
    std::optional<qint64> awayUntil;
};

struct LiveSession {
    Session session;
    std::array<SidePresence, 2> sides;

    SidePresence& side(Role role) { return sides[role == Role::Host ? 0 : 1]; }
    const SidePresence& side(Role role) const { return sides[role == Role::Host ? 0 : 1]; }
};

}  // namespace corvane::service
