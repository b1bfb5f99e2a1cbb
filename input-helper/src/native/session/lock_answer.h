#pragma once
// What one source of the desktop's lock state answers, and how the answers of all sources decide
// whether another desktop (a locked session, a screen locker, an authentication prompt) has the
// input.
//
// A source that is not there at all (no logind, no screen-saver service, no bus to ask) is not a
// lock: a bare X server without a desktop session has nothing that could lock it, and refusing
// input there would make remote control impossible without making anything safer. A source that is
// there but whose answer cannot be read (an error, no reply in time, a reply of the wrong shape) is
// treated as locked: input waits rather than risk reaching a lock screen.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::input {

struct LockAnswer {
    enum class Kind { Absent, Unlocked, Locked, Unreadable };
    Kind kind = Kind::Absent;
    // Locked: what holds the input; Unreadable: why the state could not be read.
    std::string text;

    static LockAnswer absent() { return {Kind::Absent, {}}; }
    static LockAnswer unlocked() { return {Kind::Unlocked, {}}; }
    static LockAnswer locked(std::string what) { return {Kind::Locked, std::move(what)}; }
    static LockAnswer unreadable(std::string why) { return {Kind::Unreadable, std::move(why)}; }
};

// One question the desktop can answer about its lock state.
class LockSource {
public:
    virtual ~LockSource() = default;
    virtual LockAnswer read() = 0;
};

// Why another desktop has the input: the text of the first source, in order, that is locked or
// cannot be read; none when every source is absent or unlocked. Sources after the deciding one are
// not asked.
std::optional<std::string> other_desktop_reason(const std::vector<LockSource*>& sources);

// Whether a D-Bus error means that the service (or the bus, or the answer asked for) is not there,
// as opposed to a failure of a service that is.
bool bus_error_means_absent(std::string_view errorName);

}  // namespace corvane::input
