#pragma once
// The platform's input-simulation layer under NativeBackend: it presses, moves and scrolls, and
// answers the few platform questions the back end has. NativeBackend keeps all bookkeeping of
// what is held; a layer keeps none of it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ipc/json.h"
#include "keys/injected_key.h"
#include "lib/replies.h"
#include "native/display.h"

namespace corvane::input {

inline constexpr char kDisplayRefusedMessage[] = "The selected display cannot be controlled";
inline constexpr char kNoConsentNeededMessage[] = "This desktop needs no separate consent for remote input";

// None on success, else the text of the failure as the application is to see it.
using LayerError = std::optional<std::string>;

enum class WheelAxis { Horizontal, Vertical };

// Where a character sits on the host's current layout.
struct LayoutKey {
    std::uint32_t keycode = 0;
    // 0: no modifier, 1: Shift only, 2: other modifiers (such as AltGr) are needed.
    std::uint8_t shiftState = 0;
};

// The answer of a consent request: a result object or an error.
struct ConsentAnswer {
    std::optional<Json> result;
    RequestError error;
};

class InputLayer {
public:
    virtual ~InputLayer() = default;

    // Size of the display that pointer fractions address; none when it cannot be read.
    virtual std::optional<ScreenSize> target_display_size() = 0;
    // Pixel position within the target display.
    virtual LayerError move_pointer(std::int32_t x, std::int32_t y) = 0;
    // Buttons 0 (left), 1 (middle) and 2 (right).
    virtual LayerError press_button(std::uint8_t button, KeyAction action) = 0;
    // Positive vertical notches scroll down, positive horizontal notches scroll right.
    virtual LayerError scroll(WheelAxis axis, int notches) = 0;
    virtual LayerError press_named_key(NamedKey key, KeyAction action) = 0;
    virtual LayerError press_raw_key(std::uint32_t keycode, KeyAction action) = 0;
    // Presses and releases a character that the layout has no key for.
    virtual LayerError type_character(char32_t codePoint) = 0;
    virtual std::optional<LayoutKey> layout_key_for(char32_t codePoint) = 0;

    virtual std::vector<Display> displays() = 0;
    // With an id, makes that display the target; with none, the primary one. A refusal text otherwise.
    virtual std::optional<std::string> select_display(const std::optional<std::string>& displayId) = 0;
    virtual Json extra_capabilities() = 0;
    virtual ConsentAnswer request_consent(const std::optional<std::string>& restoreToken,
                                          std::uint64_t timeoutMs) = 0;
    virtual std::optional<RequestError> check_control_grant() = 0;
    // Follows what changed on the desktop since the last call, between requests too.
    virtual void catch_up() {}
    // A fault found since the last call (such as a lost display connection), reported once.
    virtual std::optional<std::string> poll_error() = 0;
};

}  // namespace corvane::input
