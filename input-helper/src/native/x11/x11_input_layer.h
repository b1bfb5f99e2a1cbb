#pragma once
// The input layer on X11: XTest presses, moves and scrolls on the display the pointer fractions
// address; keys come from the current XKB layout.
#include <memory>
#include <set>

#include "lib/notice_writer.h"
#include "native/input_layer.h"
#include "native/x11/x11_connection.h"
#include "native/x11/x11_held_record.h"
#include "native/x11/x11_keyboard.h"
#include "native/x11/x11_outputs.h"

namespace corvane::input {

class X11InputLayer : public InputLayer {
public:
    // Lets go of what helpers that ended without it left down on the display before anything else.
    X11InputLayer(std::shared_ptr<X11Connection> connection, HoldAnnouncer hold);

    std::optional<ScreenSize> target_display_size() override;
    LayerError move_pointer(std::int32_t x, std::int32_t y) override;
    LayerError press_button(std::uint8_t button, KeyAction action) override;
    LayerError scroll(WheelAxis axis, int notches) override;
    LayerError press_named_key(NamedKey key, KeyAction action) override;
    LayerError press_raw_key(std::uint32_t keycode, KeyAction action) override;
    LayerError type_character(char32_t codePoint) override;
    std::optional<LayoutKey> layout_key_for(char32_t codePoint) override;
    std::vector<Display> displays() override;
    std::optional<std::string> select_display(const std::optional<std::string>& displayId) override;
    // "letGo": true when this helper let go of keys or buttons that an ended one held down.
    Json extra_capabilities() override;
    ConsentAnswer request_consent(const std::optional<std::string>& restoreToken,
                                  std::uint64_t timeoutMs) override;
    std::optional<RequestError> check_control_grant() override { return std::nullopt; }
    // Follows the keyboard map.
    void catch_up() override;
    std::optional<std::string> poll_error() override;

private:
    LayerError fake_button(unsigned xButton, bool press);

    std::shared_ptr<X11Connection> connection_;
    X11HeldRecord record_;
    X11Outputs outputs_;
    X11Keyboard keyboard_;
    bool letGo_ = false;
    std::set<unsigned> buttonsDown_;  // X buttons pressed and not yet released
    bool lossReported_ = false;
};

// The X keysym of a named key (the left variant of a modifier).
KeySym keysym_of(NamedKey key);

}  // namespace corvane::input
