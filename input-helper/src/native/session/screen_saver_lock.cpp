#include "native/session/screen_saver_lock.h"

namespace corvane::input {

LockAnswer ScreenSaverLock::read() {
    const auto active = read_reply(bus_.call(BusCall{"org.freedesktop.ScreenSaver",
                                                     "/org/freedesktop/ScreenSaver",
                                                     "org.freedesktop.ScreenSaver",
                                                     "GetActive",
                                                     {}}),
                                   reply_boolean);
    if (const auto* error = std::get_if<BusError>(&active)) {
        if (bus_error_means_absent(error->name)) {
            return LockAnswer::absent();
        }
        return LockAnswer::unreadable("the screen saver's state cannot be read: " + error->message + " (" +
                                      error->name + ")");
    }
    return std::get<bool>(active) ? LockAnswer::locked("the screen saver or locker is active")
                                  : LockAnswer::unlocked();
}

}  // namespace corvane::input
