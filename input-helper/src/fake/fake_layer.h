#pragma once
// The fake's input layer: logs what it would inject and fails when the script says so.
#include <memory>

#include "fake/fake_world.h"
#include "lib/notice_writer.h"
#include "native/input_layer.h"

namespace corvane::input {

class FakeLayer : public InputLayer {
public:
    FakeLayer(std::shared_ptr<FakeWorld> world, HoldAnnouncer hold)
        : world_(std::move(world)), hold_(std::move(hold)) {}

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
    Json extra_capabilities() override;
    ConsentAnswer request_consent(const std::optional<std::string>& restoreToken,
                                  std::uint64_t timeoutMs) override;
    std::optional<RequestError> check_control_grant() override;
    std::optional<std::string> poll_error() override;

private:
    // The scripted failure of the operation, or none after logging the action.
    LayerError act(std::string_view operation, const std::string& action);
    // The display moves address: the selected or primary one of the scripted displays, or without
    // any the scripted screen.
    std::optional<Display> target();

    std::shared_ptr<FakeWorld> world_;
    HoldAnnouncer hold_;
    std::optional<std::string> selected_;
};

}  // namespace corvane::input
