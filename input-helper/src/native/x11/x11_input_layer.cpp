#include "native/x11/x11_input_layer.h"

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "native/display_choice.h"

namespace corvane::input {
namespace {

// X numbers the buttons from 1: left, middle, right; then the wheel: up, down, left, right.
constexpr unsigned kXButtons[] = {Button1, Button2, Button3};
constexpr unsigned kWheelUp = 4;
constexpr unsigned kWheelDown = 5;
constexpr unsigned kWheelLeft = 6;
constexpr unsigned kWheelRight = 7;

}  // namespace

KeySym keysym_of(NamedKey key) {
    if (key >= NamedKey::F1 && key <= NamedKey::F24) {
        return XK_F1 + static_cast<KeySym>(static_cast<int>(key) - static_cast<int>(NamedKey::F1));
    }
    switch (key) {
        case NamedKey::Tab:
            return XK_Tab;
        case NamedKey::Enter:
            return XK_Return;
        case NamedKey::Space:
            return XK_space;
        case NamedKey::Backspace:
            return XK_BackSpace;
        case NamedKey::Escape:
            return XK_Escape;
        case NamedKey::Delete:
            return XK_Delete;
        case NamedKey::Insert:
            return XK_Insert;
        case NamedKey::Home:
            return XK_Home;
        case NamedKey::End:
            return XK_End;
        case NamedKey::PageUp:
            return XK_Prior;
        case NamedKey::PageDown:
            return XK_Next;
        case NamedKey::ArrowUp:
            return XK_Up;
        case NamedKey::ArrowDown:
            return XK_Down;
        case NamedKey::ArrowLeft:
            return XK_Left;
        case NamedKey::ArrowRight:
            return XK_Right;
        case NamedKey::CapsLock:
            return XK_Caps_Lock;
        case NamedKey::NumLock:
            return XK_Num_Lock;
        case NamedKey::ScrollLock:
            return XK_Scroll_Lock;
        case NamedKey::PrintScreen:
            return XK_Print;
        case NamedKey::Pause:
            return XK_Pause;
        case NamedKey::ContextMenu:
            return XK_Menu;
        case NamedKey::Shift:
            return XK_Shift_L;
        case NamedKey::Control:
            return XK_Control_L;
        case NamedKey::Alt:
            return XK_Alt_L;
        case NamedKey::Meta:
            return XK_Super_L;
        default:
            return NoSymbol;
    }
}

X11InputLayer::X11InputLayer(std::shared_ptr<X11Connection> connection, HoldAnnouncer hold)
    : connection_(connection),
      record_(connection),
      outputs_(connection),
      keyboard_(connection, record_, std::move(hold)) {
    for (const X11HeldRecord::LeftBehind& left : X11HeldRecord::take_left_behind(*connection_)) {
        keyboard_.let_go_of(left);
        for (const unsigned xButton : left.buttons) {
            fake_button(xButton, false);
        }
        letGo_ = letGo_ || !left.keys.empty() || !left.buttons.empty();
    }
}

Json X11InputLayer::extra_capabilities() {
    return letGo_ ? Json{{"letGo", true}} : Json::object();
}

std::optional<ScreenSize> X11InputLayer::target_display_size() {
    const auto target = outputs_.target();
    if (!target) {
        return std::nullopt;
    }
    return ScreenSize{target->width, target->height};
}

LayerError X11InputLayer::move_pointer(std::int32_t x, std::int32_t y) {
    const auto target = outputs_.target();
    if (!target) {
        return "simulating input failed: (could not get the dimensions of the screen)";
    }
    const auto [screenX, screenY] = screen_position(*target, x, y);
    connection_->begin();
    XTestFakeMotionEvent(connection_->display(), connection_->screen(), screenX, screenY, CurrentTime);
    return connection_->sync_error("XTestFakeMotionEvent");
}

LayerError X11InputLayer::fake_button(unsigned xButton, bool press) {
    connection_->begin();
    XTestFakeButtonEvent(connection_->display(), xButton, press ? True : False, CurrentTime);
    return connection_->sync_error("XTestFakeButtonEvent");
}

LayerError X11InputLayer::press_button(std::uint8_t button, KeyAction action) {
    const unsigned xButton = kXButtons[button];
    if (action == KeyAction::Press && buttonsDown_.insert(xButton).second) {
        record_.set_buttons(buttonsDown_);
    }
    LayerError error = fake_button(xButton, action == KeyAction::Press);
    if (action == KeyAction::Release && !error && buttonsDown_.erase(xButton) > 0) {
        record_.set_buttons(buttonsDown_);
    }
    return error;
}

LayerError X11InputLayer::scroll(WheelAxis axis, int notches) {
    const unsigned xButton = axis == WheelAxis::Vertical ? (notches > 0 ? kWheelDown : kWheelUp)
                                                         : (notches > 0 ? kWheelRight : kWheelLeft);
    for (int i = 0; i < std::abs(notches); ++i) {
        if (auto error = fake_button(xButton, true)) {
            return error;
        }
        if (auto error = fake_button(xButton, false)) {
            return error;
        }
    }
    return std::nullopt;
}

LayerError X11InputLayer::press_named_key(NamedKey key, KeyAction action) {
    return keyboard_.press_keysym(keysym_of(key), action);
}

LayerError X11InputLayer::press_raw_key(std::uint32_t keycode, KeyAction action) {
    return keyboard_.press_keycode(keycode, action);
}

LayerError X11InputLayer::type_character(char32_t codePoint) {
    return keyboard_.type_character(codePoint);
}

std::optional<LayoutKey> X11InputLayer::layout_key_for(char32_t codePoint) {
    return keyboard_.layout_key_for(codePoint);
}

std::vector<Display> X11InputLayer::displays() {
    return outputs_.displays();
}

std::optional<std::string> X11InputLayer::select_display(const std::optional<std::string>& displayId) {
    return outputs_.select(displayId);
}

ConsentAnswer X11InputLayer::request_consent(const std::optional<std::string>&, std::uint64_t) {
    return ConsentAnswer{std::nullopt, {error_code::kUnsupported, kNoConsentNeededMessage}};
}

void X11InputLayer::catch_up() {
    keyboard_.catch_up();
}

std::optional<std::string> X11InputLayer::poll_error() {
    if (lossReported_ || !connection_->lost()) {
        return std::nullopt;
    }
    lossReported_ = true;
    return std::string(kConnectionLost);
}

}  // namespace corvane::input
