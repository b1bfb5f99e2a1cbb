#pragma once
// The helper's one connection to the X server, shared by the input layer and the probe (both on
// the main thread). X errors never end the process: each operation syncs and reports the error
// it caused in the form "<call> failed: <X's text> (X error <code>)". A lost connection is
// remembered and reported once as a back-end fault.
#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace corvane::input {

class X11Connection {
public:
    // The connection, or the text of why there is none.
    static std::variant<std::shared_ptr<X11Connection>, std::string> open();
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    ::Display* display() const { return display_; }
    Window root() const { return root_; }
    int screen() const { return screen_; }
    bool lost() const;

    // Forgets errors of earlier requests; call before the requests of one operation.
    void begin();
    // Waits until the server has handled every request and reports the first error among them.
    std::optional<std::string> sync_error(const char* call);

    // Reads pending events and notes changes of the keyboard map and of the outputs.
    void drain_events();
    unsigned keymap_generation() const { return keymapGeneration_; }
    unsigned outputs_generation() const { return outputsGeneration_; }

private:
    explicit X11Connection(::Display* display);

    ::Display* display_;
    Window root_;
    int screen_;
    int xkbEventBase_ = -1;
    int randrEventBase_ = -1;
    unsigned keymapGeneration_ = 0;
    unsigned outputsGeneration_ = 0;
};

inline constexpr char kConnectionLost[] = "the X display connection was lost";

// "<call> failed: <why>", the form in which X failures reach the application.
std::string call_failed(std::string_view call, std::string_view why);

}  // namespace corvane::input
