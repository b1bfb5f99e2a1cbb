#pragma once
// The desktop's screen-saver service (org.freedesktop.ScreenSaver): active while its locker or
// saver has the screen.
#include "native/session/bus_connection.h"
#include "native/session/lock_answer.h"

namespace corvane::input {

class ScreenSaverLock : public LockSource {
public:
    explicit ScreenSaverLock(BusConnection& bus) : bus_(bus) {}

    LockAnswer read() override;

private:
    BusConnection& bus_;
};

}  // namespace corvane::input
