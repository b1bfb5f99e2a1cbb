#pragma once
// Puts admitted input on the host's screen through the platform's input layer, and keeps track of
// everything it holds pressed (keys, characters, buttons) so that all of it can be released when
// control stops. Releases that fail are kept and tried again by the next release of everything.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "keys/key_planner.h"
#include "lib/input_event.h"
#include "native/input_layer.h"

namespace corvane::input {

inline constexpr std::size_t kMaxPendingKeyReleases = 64;

struct InjectOutcome {
    enum class Kind { Applied, Ignored, Failed };
    Kind kind = Kind::Applied;
    std::string text;  // the ignored reason or the failure text

    static InjectOutcome applied() { return {Kind::Applied, {}}; }
    static InjectOutcome ignored(std::string reason) { return {Kind::Ignored, std::move(reason)}; }
    static InjectOutcome failed(std::string text) { return {Kind::Failed, std::move(text)}; }
};

struct HeldCharacter {
    bool typedAsText = false;
    std::uint32_t keycode = 0;  // meaningful when not typed as text
};

class NativeBackend {
public:
    // With no layer the back end is unavailable for the given reason.
    NativeBackend(std::unique_ptr<InputLayer> layer, std::optional<std::string> unavailableReason,
                  ScreenSize screenSize);
    ~NativeBackend();
    NativeBackend(const NativeBackend&) = delete;
    NativeBackend& operator=(const NativeBackend&) = delete;

    bool is_available() const { return layer_ != nullptr; }
    std::optional<std::string> unavailable_reason() const { return unavailableReason_; }
    // The size of the display that pointer fractions address, as last read.
    ScreenSize primary_display_size() const { return screenSize_; }
    InjectOutcome inject_event(const InputEvent& event);
    void release_all_held();
    std::vector<Display> displays();
    std::optional<std::string> select_display(const std::optional<std::string>& displayId);
    Json extra_capabilities();
    ConsentAnswer request_consent(const std::optional<std::string>& restoreToken, std::uint64_t timeoutMs);
    std::optional<RequestError> check_control_grant();
    void catch_up();
    std::optional<std::string> poll_error();

private:
    InjectOutcome move(const PointerMove& event);
    InjectOutcome press_button(std::uint8_t button);
    InjectOutcome release_button(std::uint8_t button);
    InjectOutcome scroll(const Wheel& event);
    LayerError scroll_axis(WheelAxis axis, double delta, double& carry);
    InjectOutcome perform_key_steps(const std::vector<KeyStep>& steps);
    LayerError perform_key_step(const KeyStep& step);
    LayerError press_character(char32_t codePoint);
    LayerError press_key(const InjectedKey& key, KeyAction action);

    KeyState keys_;
    std::vector<InjectedKey> pendingKeyReleases_;
    std::vector<std::uint8_t> pendingButtonReleases_;
    std::unique_ptr<InputLayer> layer_;
    std::optional<std::string> unavailableReason_;
    std::set<std::uint8_t> heldButtons_;
    std::map<char32_t, HeldCharacter> heldCharacters_;
    ScreenSize screenSize_;
    double carryX_ = 0;
    double carryY_ = 0;
};

// Builds the back end over a layer that opened, or an unavailable one for the layer's error.
// A layer whose display size cannot be read is not used.
std::unique_ptr<NativeBackend> create_backend(std::unique_ptr<InputLayer> layer,
                                              const std::string& openError);

// The pixel for a fraction of a size in pixels: round((size - 1) * fraction), halves away from zero,
// saturated to 32 bits, 0 for a value that is not a number.
std::int32_t pixel_for_fraction(std::int32_t size, double fraction);

}  // namespace corvane::input
