#include "native/native_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane::input {
namespace {

constexpr char kUnavailable[] = "Native input is unavailable";
constexpr char kNoScreenSize[] = "simulating input failed: (could not get the dimensions of the screen)";
constexpr double kWheelDeltaPerNotch = 100;
constexpr int kMaxNotchesPerEvent = 10;
constexpr std::uint8_t kButtonCount = 3;

bool size_usable(const std::optional<ScreenSize>& size) {
    return size && size->width > 0 && size->height > 0;
}

}  // namespace

std::int32_t pixel_for_fraction(std::int32_t size, double fraction) {
    const double pixel = std::round((static_cast<double>(size) - 1) * fraction);
    if (std::isnan(pixel)) {
        return 0;
    }
    return static_cast<std::int32_t>(std::clamp<double>(pixel, std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max()));
}

std::unique_ptr<NativeBackend> create_backend(std::unique_ptr<InputLayer> layer,
                                              const std::string& openError) {
    if (!layer) {
        return std::make_unique<NativeBackend>(nullptr, "Native input is unavailable: " + openError,
                                               ScreenSize{});
    }
    const std::optional<ScreenSize> size = layer->target_display_size();
    if (!size_usable(size)) {
        return std::make_unique<NativeBackend>(nullptr, "The interactive display could not be identified",
                                               ScreenSize{});
    }
    return std::make_unique<NativeBackend>(std::move(layer), std::nullopt, *size);
}

NativeBackend::NativeBackend(std::unique_ptr<InputLayer> layer, std::optional<std::string> unavailableReason,
                             ScreenSize screenSize)
    : layer_(std::move(layer)), unavailableReason_(std::move(unavailableReason)), screenSize_(screenSize) {}

NativeBackend::~NativeBackend() {
    release_all_held();
}

InjectOutcome NativeBackend::inject_event(const InputEvent& event) {
    if (const auto* move = std::get_if<PointerMove>(&event)) {
        return this->move(*move);
    }
    if (const auto* down = std::get_if<PointerDown>(&event)) {
        return press_button(down->button);
    }
    if (const auto* up = std::get_if<PointerUp>(&event)) {
        return release_button(up->button);
    }
    if (const auto* wheel = std::get_if<Wheel>(&event)) {
        return scroll(*wheel);
    }
    if (const auto* keyDown = std::get_if<KeyDown>(&event)) {
        const auto steps = plan_key_down(keys_, keyDown->code, keyDown->key);
        if (!steps) {
            return InjectOutcome::ignored("unsupported_key");
        }
        return perform_key_steps(*steps);
    }
    if (const auto* keyUp = std::get_if<KeyUp>(&event)) {
        return perform_key_steps(plan_key_up(keys_, keyUp->code, keyUp->key));
    }
    release_all_held();
    return InjectOutcome::applied();
}

InjectOutcome NativeBackend::move(const PointerMove& event) {
    if (!layer_) {
        return InjectOutcome::failed(kUnavailable);
    }
    const std::optional<ScreenSize> size = layer_->target_display_size();
    if (!size_usable(size)) {
        return InjectOutcome::failed(kNoScreenSize);
    }
    screenSize_ = *size;
    const LayerError error = layer_->move_pointer(pixel_for_fraction(size->width, event.x),
                                                  pixel_for_fraction(size->height, event.y));
    return error ? InjectOutcome::failed(*error) : InjectOutcome::applied();
}

InjectOutcome NativeBackend::press_button(std::uint8_t button) {
    if (!layer_) {
        return InjectOutcome::failed(kUnavailable);
    }
    if (button >= kButtonCount) {
        return InjectOutcome::ignored("unsupported_button");
    }
    // Held before the press, so that a press that failed half-way is still released later.
    heldButtons_.insert(button);
    const LayerError error = layer_->press_button(button, KeyAction::Press);
    return error ? InjectOutcome::failed(*error) : InjectOutcome::applied();
}

InjectOutcome NativeBackend::release_button(std::uint8_t button) {
    if (!layer_) {
        return InjectOutcome::failed(kUnavailable);
    }
    if (button >= kButtonCount) {
        return InjectOutcome::ignored("unsupported_button");
    }
    if (!heldButtons_.contains(button)) {
        return InjectOutcome::applied();
    }
    if (const LayerError error = layer_->press_button(button, KeyAction::Release)) {
        return InjectOutcome::failed(*error);
    }
    heldButtons_.erase(button);
    return InjectOutcome::applied();
}

InjectOutcome NativeBackend::scroll(const Wheel& event) {
    if (!layer_) {
        return InjectOutcome::failed(kUnavailable);
    }
    if (const LayerError error = scroll_axis(WheelAxis::Horizontal, event.deltaX, carryX_)) {
        return InjectOutcome::failed(*error);
    }
    if (const LayerError error = scroll_axis(WheelAxis::Vertical, event.deltaY, carryY_)) {
        return InjectOutcome::failed(*error);
    }
    return InjectOutcome::applied();
}

LayerError NativeBackend::scroll_axis(WheelAxis axis, double delta, double& carry) {
    if (delta == 0) {
        return std::nullopt;
    }
    if (carry != 0 && std::signbit(carry) != std::signbit(delta)) {
        carry = 0;
    }
    carry += delta / kWheelDeltaPerNotch;
    const double whole = std::trunc(carry);
    carry -= whole;
    // A flick beyond the limit is cut, not carried into later events.
    const int notches =
        static_cast<int>(std::clamp<double>(whole, -kMaxNotchesPerEvent, kMaxNotchesPerEvent));
    if (notches == 0) {
        return std::nullopt;
    }
    return layer_->scroll(axis, notches);
}

InjectOutcome NativeBackend::perform_key_steps(const std::vector<KeyStep>& steps) {
    for (const KeyStep& step : steps) {
        if (!layer_) {
            return InjectOutcome::failed(kUnavailable);
        }
        if (const LayerError error = perform_key_step(step)) {
            return InjectOutcome::failed(*error);
        }
    }
    return InjectOutcome::applied();
}

LayerError NativeBackend::perform_key_step(const KeyStep& step) {
    const auto* character = std::get_if<CharacterKey>(&step.key);
    if (character == nullptr) {
        return press_key(step.key, step.action);
    }
    const char32_t codePoint = character->codePoint;
    const auto held = heldCharacters_.find(codePoint);
    if (step.action == KeyAction::Release) {
        if (held == heldCharacters_.end()) {
            return std::nullopt;
        }
        const HeldCharacter how = held->second;
        heldCharacters_.erase(held);
        return how.typedAsText ? std::nullopt : layer_->press_raw_key(how.keycode, KeyAction::Release);
    }
    if (held != heldCharacters_.end()) {
        return held->second.typedAsText ? layer_->type_character(codePoint)
                                        : layer_->press_raw_key(held->second.keycode, KeyAction::Press);
    }
    return press_character(codePoint);
}

LayerError NativeBackend::press_character(char32_t codePoint) {
    const std::optional<LayoutKey> layout = layer_->layout_key_for(codePoint);
    bool useKey = false;
    if (shortcut_modifier_held(keys_)) {
        useKey = layout.has_value();
    } else if (layout && layout->shiftState <= 1) {
        // The key gives this character only when Shift is held exactly as its level needs.
        useKey = (layout->shiftState == 1) == named_key_held(keys_, NamedKey::Shift);
    }
    const LayerError error =
        useKey ? layer_->press_raw_key(layout->keycode, KeyAction::Press) : layer_->type_character(codePoint);
    if (!error) {
        heldCharacters_[codePoint] = HeldCharacter{!useKey, useKey ? layout->keycode : 0};
    }
    return error;
}

LayerError NativeBackend::press_key(const InjectedKey& key, KeyAction action) {
    if (const auto* named = std::get_if<NamedKey>(&key)) {
        return layer_->press_named_key(*named, action);
    }
    if (const auto* raw = std::get_if<RawKey>(&key)) {
        return layer_->press_raw_key(raw->keycode, action);
    }
    return std::nullopt;
}

void NativeBackend::release_all_held() {
    std::vector<InjectedKey> keys = std::move(pendingKeyReleases_);
    pendingKeyReleases_.clear();
    const auto add_key = [&](const InjectedKey& key) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
            keys.push_back(key);
        }
    };
    for (const KeyStep& step : plan_release_all_keys(keys_)) {
        const auto* character = std::get_if<CharacterKey>(&step.key);
        if (character == nullptr) {
            add_key(step.key);
            continue;
        }
        const auto held = heldCharacters_.find(character->codePoint);
        if (held != heldCharacters_.end()) {
            if (!held->second.typedAsText) {
                add_key(RawKey{held->second.keycode});
            }
            heldCharacters_.erase(held);
        }
    }
    for (const auto& [codePoint, how] : heldCharacters_) {
        if (!how.typedAsText) {
            add_key(RawKey{how.keycode});
        }
    }
    heldCharacters_.clear();

    std::vector<std::uint8_t> buttons = std::move(pendingButtonReleases_);
    pendingButtonReleases_.clear();
    for (const std::uint8_t button : heldButtons_) {
        if (std::find(buttons.begin(), buttons.end(), button) == buttons.end()) {
            buttons.push_back(button);
        }
    }
    heldButtons_.clear();
    carryX_ = 0;
    carryY_ = 0;
    if (!layer_) {
        return;
    }
    for (const InjectedKey& key : keys) {
        if (press_key(key, KeyAction::Release) && pendingKeyReleases_.size() < kMaxPendingKeyReleases) {
            pendingKeyReleases_.push_back(key);
        }
    }
    for (const std::uint8_t button : buttons) {
        if (button < kButtonCount && layer_->press_button(button, KeyAction::Release)) {
            pendingButtonReleases_.push_back(button);
        }
    }
}

std::vector<Display> NativeBackend::displays() {
    return layer_ ? layer_->displays() : std::vector<Display>{};
}

std::optional<std::string> NativeBackend::select_display(const std::optional<std::string>& displayId) {
    if (!layer_) {
        return displayId ? std::optional<std::string>(kDisplayRefusedMessage) : std::nullopt;
    }
    return layer_->select_display(displayId);
}

Json NativeBackend::extra_capabilities() {
    return layer_ ? layer_->extra_capabilities() : Json::object();
}

ConsentAnswer NativeBackend::request_consent(const std::optional<std::string>& restoreToken,
                                             std::uint64_t timeoutMs) {
    if (!layer_) {
        return ConsentAnswer{std::nullopt, {error_code::kUnsupported, kNoConsentNeededMessage}};
    }
    return layer_->request_consent(restoreToken, timeoutMs);
}

std::optional<RequestError> NativeBackend::check_control_grant() {
    return layer_ ? layer_->check_control_grant() : std::nullopt;
}

void NativeBackend::catch_up() {
    if (layer_) {
        layer_->catch_up();
    }
}

std::optional<std::string> NativeBackend::poll_error() {
    return layer_ ? layer_->poll_error() : std::nullopt;
}

}  // namespace corvane::input
