#include "native/x11/spare_keycodes.h"

#include <algorithm>

namespace corvane::input {
namespace {

constexpr auto kRestMs = static_cast<std::uint64_t>(SpareKeycodes::kRest.count());

std::uint64_t age_ms(const SpareKeycodes::Spare& spare, std::uint64_t nowMs) {
    if (!spare.lastUseMs) {
        return kRestMs;
    }
    return nowMs > *spare.lastUseMs ? nowMs - *spare.lastUseMs : 0;
}

template <typename Spares>
auto* spare_of(Spares& spares, std::uint8_t keycode) {
    const auto found = std::find_if(spares.begin(), spares.end(),
                                    [&](const auto& spare) { return spare.keycode == keycode; });
    return found == spares.end() ? nullptr : &*found;
}

// Unused first, then the longest unused.
bool older(const SpareKeycodes::Spare& a, const SpareKeycodes::Spare& b) {
    if (a.lastUseMs.has_value() != b.lastUseMs.has_value()) {
        return !a.lastUseMs.has_value();
    }
    return a.lastUseMs.value_or(0) < b.lastUseMs.value_or(0);
}

}  // namespace

void SpareKeycodes::add_empty(std::uint8_t keycode) {
    if (find(keycode) == nullptr) {
        spares_.push_back(Spare{keycode});
    }
}

void SpareKeycodes::adopt(std::uint8_t keycode, std::uint32_t keysym, std::uint64_t lastUseMs) {
    forget(keycode);
    spares_.push_back(Spare{keycode, keysym, false, lastUseMs});
}

void SpareKeycodes::forget(std::uint8_t keycode) {
    std::erase_if(spares_, [&](const Spare& spare) { return spare.keycode == keycode; });
}

std::optional<SpareKeycodes::Choice> SpareKeycodes::choose(std::uint32_t keysym, std::uint64_t nowMs) const {
    if (const Spare* spare = carrying(keysym)) {
        return Choice{spare->keycode, false, 0};
    }
    const Spare* oldest = nullptr;
    for (const Spare& spare : spares_) {
        if (!spare.held && (oldest == nullptr || older(spare, *oldest))) {
            oldest = &spare;
        }
    }
    if (oldest == nullptr) {
        return std::nullopt;
    }
    const std::uint64_t age = age_ms(*oldest, nowMs);
    return Choice{oldest->keycode, true, age >= kRestMs ? 0 : kRestMs - age};
}

void SpareKeycodes::bound(std::uint8_t keycode, std::uint32_t keysym, std::uint64_t nowMs) {
    if (Spare* spare = find_mutable(keycode)) {
        spare->keysym = keysym;
        spare->lastUseMs = nowMs;
    }
}

void SpareKeycodes::used(std::uint8_t keycode, std::uint64_t nowMs) {
    if (Spare* spare = find_mutable(keycode)) {
        spare->lastUseMs = nowMs;
    }
}

void SpareKeycodes::wiped(std::uint8_t keycode) {
    if (Spare* spare = find_mutable(keycode)) {
        spare->keysym = 0;
    }
}

void SpareKeycodes::set_held(std::uint8_t keycode, bool held) {
    if (Spare* spare = find_mutable(keycode)) {
        spare->held = held;
    }
}

const SpareKeycodes::Spare* SpareKeycodes::carrying(std::uint32_t keysym) const {
    const auto found = std::find_if(spares_.begin(), spares_.end(), [&](const Spare& spare) {
        return keysym != 0 && spare.keysym == keysym;
    });
    return found == spares_.end() ? nullptr : &*found;
}

const SpareKeycodes::Spare* SpareKeycodes::find(std::uint8_t keycode) const {
    return spare_of(spares_, keycode);
}

SpareKeycodes::Spare* SpareKeycodes::find_mutable(std::uint8_t keycode) {
    return spare_of(spares_, keycode);
}

std::uint64_t SpareKeycodes::until_all_rested(std::uint64_t nowMs) const {
    std::uint64_t wait = 0;
    for (const Spare& spare : spares_) {
        if (spare.keysym != 0) {
            wait = std::max(wait, kRestMs - std::min(kRestMs, age_ms(spare, nowMs)));
        }
    }
    return wait;
}

bool SpareKeycodes::rested(const Spare& spare, std::uint64_t nowMs) const {
    return !spare.held && age_ms(spare, nowMs) >= kRestMs;
}

}  // namespace corvane::input
