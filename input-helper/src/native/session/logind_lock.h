#pragma once
// logind's lock hint of the session this helper runs in: desktops set it while their lock screen
// is up. A helper outside any session (started by a user service) follows its user's graphical
// session.
#include <optional>
#include <string>

#include "native/session/bus_connection.h"
#include "native/session/lock_answer.h"

namespace corvane::input {

class LogindLock : public LockSource {
public:
    explicit LogindLock(BusConnection& bus) : bus_(bus) {}

    LockAnswer read() override;

private:
    // The session's object path, or the error that kept it from being found.
    std::variant<std::string, BusError> session_path();
    std::variant<bool, BusError> locked_hint(const std::string& session);

    BusConnection& bus_;
    std::optional<std::string> session_;
};

}  // namespace corvane::input
