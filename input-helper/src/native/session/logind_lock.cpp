#include "native/session/logind_lock.h"

#include <unistd.h>

namespace corvane::input {
namespace {

constexpr char kService[] = "org.freedesktop.login1";
constexpr char kManagerPath[] = "/org/freedesktop/login1";
constexpr char kManager[] = "org.freedesktop.login1.Manager";
constexpr char kSession[] = "org.freedesktop.login1.Session";
constexpr char kUser[] = "org.freedesktop.login1.User";
constexpr char kUnknownObject[] = "org.freedesktop.DBus.Error.UnknownObject";
constexpr char kNoSessionForPid[] = "org.freedesktop.login1.NoSessionForPID";

}  // namespace

std::variant<std::string, BusError> LogindLock::session_path() {
    if (session_) {
        return *session_;
    }
    auto own = read_reply(
        bus_.call(BusCall{
            kService, kManagerPath, kManager, "GetSessionByPID", {static_cast<std::uint32_t>(getpid())}}),
        reply_object_path);
    if (auto* path = std::get_if<std::string>(&own)) {
        session_ = *path;
        return *path;
    }
    if (std::get<BusError>(own).name != kNoSessionForPid) {
        return own;
    }
    auto user =
        read_reply(bus_.call(BusCall{
                       kService, kManagerPath, kManager, "GetUser", {static_cast<std::uint32_t>(getuid())}}),
                   reply_object_path);
    if (auto* error = std::get_if<BusError>(&user)) {
        return *error;
    }
    auto display = read_reply(bus_.get_property(kService, std::get<std::string>(user), kUser, "Display"),
                              variant_struct_object_path);
    if (auto* path = std::get_if<std::string>(&display); path != nullptr && *path == "/") {
        return BusError{kNoSessionForPid, "the user has no graphical session"};
    }
    // The user's graphical session may change; it is looked up again at every check.
    return display;
}

std::variant<bool, BusError> LogindLock::locked_hint(const std::string& session) {
    return read_reply(bus_.get_property(kService, session, kSession, "LockedHint"), variant_boolean);
}

LockAnswer LogindLock::read() {
    auto session = session_path();
    std::variant<bool, BusError> locked = BusError{};
    if (auto* path = std::get_if<std::string>(&session)) {
        locked = locked_hint(*path);
        // The session is gone (its user logged out); the next check looks it up again.
        if (auto* error = std::get_if<BusError>(&locked); error != nullptr && error->name == kUnknownObject) {
            session_.reset();
        }
    }
    const BusError* error = std::get_if<BusError>(&session);
    if (error == nullptr) {
        error = std::get_if<BusError>(&locked);
    }
    if (error != nullptr) {
        if (bus_error_means_absent(error->name)) {
            return LockAnswer::absent();
        }
        return LockAnswer::unreadable("the session's lock state cannot be read: " + error->message + " (" +
                                      error->name + ")");
    }
    return std::get<bool>(locked) ? LockAnswer::locked("the session is locked") : LockAnswer::unlocked();
}

}  // namespace corvane::input
