#pragma once
// An input layer that records what it is asked to do, with a US-like layout and failures on demand.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "native/input_layer.h"

namespace corvane::input::testing {

class RecordingLayer : public InputLayer {
public:
    struct Shared {
        std::vector<std::string> actions;
        // Actions (as recorded) that fail instead of being recorded.
        std::multiset<std::string> failing;
        std::map<char32_t, LayoutKey> layout;
        ScreenSize screen{1920, 1080};
    };

    explicit RecordingLayer(Shared& shared) : shared_(shared) {}

    std::optional<ScreenSize> target_display_size() override;
    LayerError move_pointer(std::int32_t x, std::int32_t y) override;
    LayerError press_button(std::uint8_t button, KeyAction action) override;
    LayerError scroll(WheelAxis axis, int notches) override;
    LayerError press_named_key(NamedKey key, KeyAction action) override;
    LayerError press_raw_key(std::uint32_t keycode, KeyAction action) override;
    LayerError type_character(char32_t codePoint) override;
    std::optional<LayoutKey> layout_key_for(char32_t codePoint) override;
    std::vector<Display> displays() override { return {}; }
    std::optional<std::string> select_display(const std::optional<std::string>&) override {
        return std::nullopt;
    }
    Json extra_capabilities() override { return Json::object(); }
    ConsentAnswer request_consent(const std::optional<std::string>&, std::uint64_t) override { return {}; }
    std::optional<RequestError> check_control_grant() override { return std::nullopt; }
    std::optional<std::string> poll_error() override { return std::nullopt; }

private:
    LayerError record(const std::string& action);

    Shared& shared_;
};

}  // namespace corvane::input::testing
