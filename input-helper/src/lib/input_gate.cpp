#include "lib/input_gate.h"

#include <algorithm>

namespace corvane::input {
namespace {

using Reason = std::optional<std::string>;

Json performed() {
    return Json::object();
}

Json blocked(const std::string& reason) {
    return Json{{"applied", false}, {"blocked", reason}};
}

Json ignored(const std::string& reason) {
    return Json{{"applied", false}, {"ignored", reason}};
}

const PointerButtonFields* pointer_button(const InputEvent& event) {
    if (const auto* down = std::get_if<PointerDown>(&event)) {
        return down;
    }
    if (const auto* up = std::get_if<PointerUp>(&event)) {
        return up;
    }
    return nullptr;
}

bool any_protected(const HelperState& state, const std::vector<ProcessId>& owners) {
    return std::any_of(owners.begin(), owners.end(),
                       [&](ProcessId pid) { return state.protectedPids.contains(pid); });
}

Reason owner_check(HelperState& state, const std::vector<ProcessId>& owners) {
    return owners.empty() ? std::nullopt : state.probe->window_owner_check(owners);
}

// A lookup that failed never lets input through; its text is written with the blocked answer.
Reason lookup_failed(HelperState& state, const std::string& failure) {
    state.windowCheckError = failure;
    return kHostAppWindow;
}

Reason owners_block(HelperState& state, const OwnerLookup& lookup) {
    if (const auto* failure = std::get_if<std::string>(&lookup)) {
        return lookup_failed(state, *failure);
    }
    const auto& owners = std::get<std::vector<ProcessId>>(lookup);
    if (any_protected(state, owners)) {
        return kHostAppWindow;
    }
    return owner_check(state, owners);
}

Reason press_block(HelperState& state, std::uint8_t button) {
    const OwnerLookup lookup = state.probe->windows_under_cursor();
    if (const auto* failure = std::get_if<std::string>(&lookup)) {
        return lookup_failed(state, *failure);
    }
    const auto& owners = std::get<std::vector<ProcessId>>(lookup);
    if (!any_protected(state, owners)) {
        return owner_check(state, owners);
    }
    // The application's window may be moved, minimised, maximised or closed, never clicked into.
    if (button == 0 && state.probe->press_on_caption()) {
        return owner_check(state, owners);
    }
    return kHostAppWindow;
}

void latch_button(HelperState& state, std::uint8_t button, const Reason& reason) {
    std::optional<PressLatch>& latch = state.buttonLatches[button];
    // A press that already reached the desktop keeps its release allowed.
    if (reason && latch && !latch->reason) {
        return;
    }
    latch = PressLatch{reason};
}

void latch_key(HelperState& state, const std::string& id, const Reason& reason) {
    const auto latch = state.keyLatches.find(id);
    if (latch != state.keyLatches.end()) {
        if (latch->second.reason) {
            latch->second.reason = reason;
        }
    } else if (state.keyLatches.size() < kMaxKeyLatches) {
        state.keyLatches.emplace(id, PressLatch{reason});
    }
}

Reason take_key_latch(HelperState& state, const std::string& id) {
    const auto latch = state.keyLatches.find(id);
    if (latch == state.keyLatches.end()) {
        return std::nullopt;
    }
    Reason reason = std::move(latch->second.reason);
    state.keyLatches.erase(latch);
    return reason;
}

Reason window_block(HelperState& state, const InputEvent& event, const Reason& secureReason) {
    if (const auto* down = std::get_if<PointerDown>(&event)) {
        const Reason reason = secureReason ? secureReason : press_block(state, down->button);
        latch_button(state, down->button, reason);
        return reason;
    }
    if (const auto* up = std::get_if<PointerUp>(&event)) {
        const std::optional<PressLatch> latch = std::exchange(state.buttonLatches[up->button], std::nullopt);
        return latch ? latch->reason : std::nullopt;
    }
    if (std::holds_alternative<Wheel>(event)) {
        return secureReason ? secureReason : owners_block(state, state.probe->windows_under_cursor());
    }
    if (const auto* keyDown = std::get_if<KeyDown>(&event)) {
        Reason reason = secureReason;
        if (!reason) {
            reason = owners_block(state, state.probe->focus_windows());
        }
        if (!reason) {
            reason = state.probe->key_block_reason();
        }
        latch_key(state, held_key_id(keyDown->code, keyDown->key), reason);
        return reason;
    }
    if (const auto* keyUp = std::get_if<KeyUp>(&event)) {
        return take_key_latch(state, held_key_id(keyUp->code, keyUp->key));
    }
    if (std::holds_alternative<ReleaseAll>(event)) {
        state.buttonLatches = {};
        state.keyLatches.clear();
    }
    return std::nullopt;
}

GateAnswer secure_desktop_answer(HelperState& state, const InputEvent& event) {
    if (const Reason reason = window_block(state, event, kSecureDesktop)) {
        return blocked(*reason);
    }
    if (std::holds_alternative<ReleaseAll>(event)) {
        release_held(state);
        return performed();
    }
    return ignored(kSecureDesktop);
}

// Performed, ignored with a reason, or failed with an error.
using PerformResult = std::variant<std::monostate, std::string, RequestError>;

PerformResult perform_input(HelperState& state, const InputEvent& event) {
    if (const auto* move = std::get_if<PointerMove>(&event)) {
        state.probe->note_pointer_target(move->x, move->y);
    }
    const InjectOutcome outcome = state.backend->inject_event(event);
    switch (outcome.kind) {
        case InjectOutcome::Kind::Applied:
            return std::monostate{};
        case InjectOutcome::Kind::Ignored:
            return outcome.text;
        case InjectOutcome::Kind::Failed:
            break;
    }
    // Input that failed because another desktop took it is no fault of this desktop.
    if (!desktop_check(state)) {
        return std::string(kSecureDesktop);
    }
    state.grant.controlAllowed = false;
    release_held(state);
    return RequestError{error_code::kInputFailed, outcome.text};
}

}  // namespace

GateAnswer gate_input(HelperState& state, const InputEvent& event) {
    const PointerButtonFields* button = pointer_button(event);
    if (button != nullptr && button->button > 2) {
        return ignored("unsupported_button");
    }
    if (!desktop_check(state)) {
        return secure_desktop_answer(state, event);
    }
    if (button != nullptr && button->x && button->y) {
        const PerformResult moved = perform_input(state, PointerMove{*button->x, *button->y});
        if (const auto* error = std::get_if<RequestError>(&moved)) {
            return *error;
        }
        if (state.otherDesktop) {
            return secure_desktop_answer(state, event);
        }
    }
    if (const Reason reason = window_block(state, event, std::nullopt)) {
        if (state.windowCheckError) {
            state.notice("window check failed, input withheld: " +
                         *std::exchange(state.windowCheckError, {}));
        }
        return blocked(*reason);
    }
    const PerformResult result = perform_input(state, event);
    if (const auto* error = std::get_if<RequestError>(&result)) {
        return *error;
    }
    if (state.otherDesktop) {
        return secure_desktop_answer(state, event);
    }
    if (const auto* reason = std::get_if<std::string>(&result)) {
        return ignored(*reason);
    }
    return performed();
}

}  // namespace corvane::input
