#include "support/recording_layer.h"

#include "ipc/utf8.h"

namespace corvane::input::testing {
namespace {

std::string suffix(KeyAction action) {
    return action == KeyAction::Press ? " down" : " up";
}

}  // namespace

LayerError RecordingLayer::record(const std::string& action) {
    if (const auto failing = shared_.failing.find(action); failing != shared_.failing.end()) {
        shared_.failing.erase(failing);
        return "failed: " + action;
    }
    shared_.actions.push_back(action);
    return std::nullopt;
}

std::optional<ScreenSize> RecordingLayer::target_display_size() {
    if (shared_.screen.width == 0) {
        return std::nullopt;
    }
    return shared_.screen;
}

LayerError RecordingLayer::move_pointer(std::int32_t x, std::int32_t y) {
    return record("move " + std::to_string(x) + "," + std::to_string(y));
}

LayerError RecordingLayer::press_button(std::uint8_t button, KeyAction action) {
    return record("button " + std::to_string(button) + suffix(action));
}

LayerError RecordingLayer::scroll(WheelAxis axis, int notches) {
    return record((axis == WheelAxis::Vertical ? "v " : "h ") + std::to_string(notches));
}

LayerError RecordingLayer::press_named_key(NamedKey key, KeyAction action) {
    return record(std::string(named_key_name(key)) + suffix(action));
}

LayerError RecordingLayer::press_raw_key(std::uint32_t keycode, KeyAction action) {
    return record("#" + std::to_string(keycode) + suffix(action));
}

LayerError RecordingLayer::type_character(char32_t codePoint) {
    return record("type " + encode_utf8(codePoint));
}

std::optional<LayoutKey> RecordingLayer::layout_key_for(char32_t codePoint) {
    const auto key = shared_.layout.find(codePoint);
    return key == shared_.layout.end() ? std::nullopt : std::optional(key->second);
}

}  // namespace corvane::input::testing
