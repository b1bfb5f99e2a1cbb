#pragma once
// The "event" of an input request, as decoded from the wire (value limits are judged later).
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace corvane::input {

struct PointerMove {
    double x = 0;
    double y = 0;
};

struct PointerButtonFields {
    std::uint8_t button = 0;
    std::optional<double> x;
    std::optional<double> y;
};
struct PointerDown : PointerButtonFields {};
struct PointerUp : PointerButtonFields {};

struct Wheel {
    double deltaX = 0;
    double deltaY = 0;
};

struct KeyFields {
    std::string code;
    std::string key;
};
struct KeyDown : KeyFields {};
struct KeyUp : KeyFields {};

struct ReleaseAll {};

using InputEvent = std::variant<PointerMove, PointerDown, PointerUp, Wheel, KeyDown, KeyUp, ReleaseAll>;

}  // namespace corvane::input
