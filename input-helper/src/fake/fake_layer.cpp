#include "fake/fake_layer.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "ipc/utf8.h"
#include "native/display_choice.h"

namespace corvane::input {
namespace {

std::string action_name(KeyAction action) {
    return action == KeyAction::Press ? "down" : "up";
}

}  // namespace

LayerError FakeLayer::act(std::string_view operation, const std::string& action) {
    if (auto failure = world_->take_failure(operation)) {
        return failure;
    }
    world_->log(action);
    return std::nullopt;
}

std::optional<Display> FakeLayer::target() {
    const FakeScript& script = world_->script();
    if (!script.displays.empty()) {
        return addressed_display(script.displays, selected_);
    }
    if (script.screen.width == 0 || script.screen.height == 0) {
        return std::nullopt;
    }
    return Display{"screen", "screen", 0, 0, script.screen.width, script.screen.height, true};
}

std::optional<ScreenSize> FakeLayer::target_display_size() {
    const auto display = target();
    if (!display) {
        return std::nullopt;
    }
    return ScreenSize{display->width, display->height};
}

LayerError FakeLayer::move_pointer(std::int32_t x, std::int32_t y) {
    const auto display = target();
    if (!display) {
        return std::string("the addressed display is gone");
    }
    const auto [screenX, screenY] = screen_position(*display, x, y);
    return act("move", "move " + std::to_string(screenX) + " " + std::to_string(screenY));
}

LayerError FakeLayer::press_button(std::uint8_t button, KeyAction action) {
    return act("button", "button " + std::to_string(button) + " " + action_name(action));
}

LayerError FakeLayer::scroll(WheelAxis axis, int notches) {
    return act("scroll", std::string("scroll ") +
                             (axis == WheelAxis::Vertical ? "vertical " : "horizontal ") +
                             std::to_string(notches));
}

LayerError FakeLayer::press_named_key(NamedKey key, KeyAction action) {
    return act("key", "key " + std::string(named_key_name(key)) + " " + action_name(action));
}

LayerError FakeLayer::press_raw_key(std::uint32_t keycode, KeyAction action) {
    return act("key", "keycode " + std::to_string(keycode) + " " + action_name(action));
}

LayerError FakeLayer::type_character(char32_t codePoint) {
    if (const std::uint64_t hold = std::exchange(world_->script().textHoldMs, 0); hold > 0) {
        if (hold_) {
            hold_(hold);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(hold));
    }
    return act("text", "text " + encode_utf8(codePoint));
}

std::optional<LayoutKey> FakeLayer::layout_key_for(char32_t codePoint) {
    const auto& layout = world_->script().layout;
    const auto key = layout.find(codePoint);
    return key == layout.end() ? std::nullopt : std::optional(key->second);
}

std::vector<Display> FakeLayer::displays() {
    return world_->script().displays;
}

std::optional<std::string> FakeLayer::select_display(const std::optional<std::string>& displayId) {
    if (!displayId) {
        selected_.reset();
        return std::nullopt;
    }
    const auto& displays = world_->script().displays;
    const bool known = std::any_of(displays.begin(), displays.end(),
                                   [&](const Display& display) { return display.id == *displayId; });
    if (!known) {
        return kDisplayRefusedMessage;
    }
    selected_ = displayId;
    world_->log("display " + *displayId);
    return std::nullopt;
}

Json FakeLayer::extra_capabilities() {
    return world_->script().extraCapabilities;
}

ConsentAnswer FakeLayer::request_consent(const std::optional<std::string>& restoreToken,
                                         std::uint64_t timeoutMs) {
    world_->log("consent " + restoreToken.value_or("-") + " " + std::to_string(timeoutMs));
    const FakeScript& script = world_->script();
    return ConsentAnswer{script.consentResult, script.consentError};
}

std::optional<RequestError> FakeLayer::check_control_grant() {
    return world_->script().controlRefusal;
}

std::optional<std::string> FakeLayer::poll_error() {
    auto& faults = world_->script().faults;
    if (faults.empty()) {
        return std::nullopt;
    }
    std::string fault = std::move(faults.front());
    faults.pop_front();
    return fault;
}

}  // namespace corvane::input
