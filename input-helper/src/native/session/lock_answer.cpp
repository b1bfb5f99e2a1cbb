#include "native/session/lock_answer.h"

#include <array>

namespace corvane::input {

std::optional<std::string> other_desktop_reason(const std::vector<LockSource*>& sources) {
    for (LockSource* source : sources) {
        LockAnswer answer = source->read();
        if (answer.kind == LockAnswer::Kind::Locked || answer.kind == LockAnswer::Kind::Unreadable) {
            return std::move(answer.text);
        }
    }
    return std::nullopt;
}

bool bus_error_means_absent(std::string_view errorName) {
    static constexpr std::array<std::string_view, 12> kAbsent = {
        // No bus to reach.
        "org.freedesktop.DBus.Error.FileNotFound",
        "org.freedesktop.DBus.Error.NoServer",
        "org.freedesktop.DBus.Error.BadAddress",
        // Nobody owns the name and nothing can start it.
        "org.freedesktop.DBus.Error.ServiceUnknown",
        "org.freedesktop.DBus.Error.NameHasNoOwner",
        // The service runs but does not offer this answer (a screen-saver service that only takes
        // inhibitions, a logind without the lock hint).
        "org.freedesktop.DBus.Error.UnknownObject",
        "org.freedesktop.DBus.Error.UnknownInterface",
        "org.freedesktop.DBus.Error.UnknownMethod",
        "org.freedesktop.DBus.Error.UnknownProperty",
        // logind tracks no session of this process and no graphical session of its user, so no
        // lock of this desktop.
        "org.freedesktop.login1.NoSessionForPID",
        "org.freedesktop.login1.NoSuchSession",
        "org.freedesktop.login1.NoSuchUser",
    };
    // A service that is installed but cannot be started runs no desktop either.
    if (errorName.starts_with("org.freedesktop.DBus.Error.Spawn.")) {
        return true;
    }
    for (const std::string_view absent : kAbsent) {
        if (errorName == absent) {
            return true;
        }
    }
    return false;
}

}  // namespace corvane::input
