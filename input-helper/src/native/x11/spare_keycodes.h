#pragma once
// Which spare keycode carries a keysym the host's layout has no key for. An X client looks a key
// event's keycode up in the keymap it holds when it reads the event, not in the one of the moment
// the key was pressed: a keycode rebound while a busy window has not read its events yet turns
// them into the new character. So every keycode the keymap leaves empty serves, the least
// recently used first, and a keycode is rebound only after it rested: no press or release on it
// for kRest. When every spare is younger, the caller waits for the oldest rather than rebind it.
//
// Times are milliseconds of one monotonic clock; what a helper that ended left bound comes with
// the time of its last use, so its rest counts on from there.
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace corvane::input {

class SpareKeycodes {
public:
    static constexpr std::chrono::milliseconds kRest{3000};

    struct Spare {
        std::uint8_t keycode = 0;
        std::uint32_t keysym = 0;  // 0: carries nothing
        bool held = false;         // a named key down on it: never rebound
        std::optional<std::uint64_t> lastUseMs;
    };

    // The keycode to use for a keysym: the one carrying it already, or one to bind it to once
    // waitMs have passed (0: at once).
    struct Choice {
        std::uint8_t keycode = 0;
        bool bind = false;
        std::uint64_t waitMs = 0;
    };

    // A keycode the keymap leaves empty; one that serves already is left as it is.
    void add_empty(std::uint8_t keycode);
    // A keycode that carries keysym since lastUseMs (a binding another helper left).
    void adopt(std::uint8_t keycode, std::uint32_t keysym, std::uint64_t lastUseMs);
    // The keycode no longer serves (the keymap gave it other keys).
    void forget(std::uint8_t keycode);
    // The keymap lost what the keycode carried (a keymap loaded anew): it carries nothing, and
    // still rests from its last use.
    void wiped(std::uint8_t keycode);

    // None when every spare is held down.
    std::optional<Choice> choose(std::uint32_t keysym, std::uint64_t nowMs) const;
    void bound(std::uint8_t keycode, std::uint32_t keysym, std::uint64_t nowMs);
    // A press or a release on the keycode.
    void used(std::uint8_t keycode, std::uint64_t nowMs);
    void set_held(std::uint8_t keycode, bool held);

    const Spare* carrying(std::uint32_t keysym) const;
    const Spare* find(std::uint8_t keycode) const;
    bool rested(const Spare& spare, std::uint64_t nowMs) const;
    // How long until every keycode that carries a keysym has rested (0: all have).
    std::uint64_t until_all_rested(std::uint64_t nowMs) const;
    const std::vector<Spare>& all() const { return spares_; }

private:
    Spare* find_mutable(std::uint8_t keycode);

    std::vector<Spare> spares_;
};

}  // namespace corvane::input
