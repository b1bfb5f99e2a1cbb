#pragma once
// What the desktop session says about its lock over D-Bus: logind's lock hint on the system bus
// and the screen-saver service on the session bus, asked in that order.
#include <chrono>
#include <vector>

#include "native/session/bus_connection.h"
#include "native/session/lock_answer.h"
#include "native/session/logind_lock.h"
#include "native/session/recent_answer.h"
#include "native/session/screen_saver_lock.h"

namespace corvane::input {

// Each check may wait this long for each service before it counts as unreadable.
inline constexpr std::chrono::milliseconds kLockReplyTimeout{250};
// A service's answer serves the checks of this long (one round trip costs about as much as the
// rest of an injection).
inline constexpr std::chrono::milliseconds kLockAnswerKept{100};

class SessionLocks {
public:
    SessionLocks()
        : systemBus_(BusKind::System, kLockReplyTimeout),
          sessionBus_(BusKind::Session, kLockReplyTimeout),
          logind_(systemBus_),
          screenSaver_(sessionBus_),
          recentLogind_(logind_, kLockAnswerKept),
          recentScreenSaver_(screenSaver_, kLockAnswerKept) {}
    SessionLocks(const SessionLocks&) = delete;
    SessionLocks& operator=(const SessionLocks&) = delete;

    std::vector<LockSource*> sources() { return {&recentLogind_, &recentScreenSaver_}; }

private:
    BusConnection systemBus_;
    BusConnection sessionBus_;
    LogindLock logind_;
    ScreenSaverLock screenSaver_;
    RecentAnswer recentLogind_;
    RecentAnswer recentScreenSaver_;
};

}  // namespace corvane::input
