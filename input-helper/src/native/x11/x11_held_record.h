#pragma once
// What the helper holds down on the display, written where it outlives the helper: a property of
// the root window named after its process. A helper that ends without letting go (killed, or
// crashed) leaves its keys and buttons down, and the server repeats such a key without end; the
// next helper on the display finds the property of a process that is gone and lets go of what it
// names, before it types anything. The keysyms it bound to spare keycodes are named there too, with
// the time each was last used, so that the next helper takes them over instead of leaving the
// keycodes taken until the X server restarts. The record names the process by its id and its start
// time, so that a process given the same id later does not keep the record from being taken.
#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "native/x11/x11_connection.h"

namespace corvane::input {

class X11HeldRecord {
public:
    explicit X11HeldRecord(std::shared_ptr<X11Connection> connection);
    // Removes the property unless bindings remain for the next helper; whoever ends in order has
    // let go of every key and button by then.
    ~X11HeldRecord();
    X11HeldRecord(const X11HeldRecord&) = delete;
    X11HeldRecord& operator=(const X11HeldRecord&) = delete;

    void set_keys(const std::set<KeyCode>& keys);
    // X buttons (1 left, 2 middle, 3 right).
    void set_buttons(const std::set<unsigned>& buttons);
    // The XTEST keyboard's repeat before the helper's keys went down, and the other keyboards'
    // then (by device); none while none is down.
    void set_repeated_before(std::optional<bool> repeated, const std::map<int, bool>& others = {});

    // A keysym bound to a spare keycode; lastUseMs on the steady clock, which all processes of the
    // machine share.
    struct Binding {
        KeyCode keycode = 0;
        KeySym keysym = NoSymbol;
        std::uint64_t lastUseMs = 0;
    };
    void set_bindings(std::vector<Binding> bindings);
    // The bindings, written with the next change of keys, buttons or repeat.
    void note_bindings(std::vector<Binding> bindings);

    // What a helper left behind.
    struct LeftBehind {
        std::vector<KeyCode> keys;
        std::vector<unsigned> buttons;
        std::vector<Binding> bindings;
        std::optional<bool> repeatedBefore;
        std::map<int, bool> othersBefore;
        bool repeatChanged = false;
    };
    // The records of helpers whose process is gone, removed from the display as they are taken.
    static std::vector<LeftBehind> take_left_behind(X11Connection& connection);

private:
    void write();

    std::shared_ptr<X11Connection> connection_;
    Atom property_;
    std::optional<unsigned long> startItem_;  // when this process started, as the record holds it
    std::set<KeyCode> keys_;
    std::set<unsigned> buttons_;
    std::vector<Binding> bindings_;
    std::optional<bool> repeatedBefore_;
    std::map<int, bool> othersBefore_;
    bool repeatChanged_ = false;
    bool written_ = false;
};

// The name of the property of the process.
std::string held_record_name(long pid);

}  // namespace corvane::input
