#include "native/display_choice.h"

#include <algorithm>

namespace corvane::input {

std::optional<Display> addressed_display(const std::vector<Display>& displays,
                                         const std::optional<std::string>& selected) {
    const auto found = std::find_if(displays.begin(), displays.end(), [&](const Display& display) {
        return selected ? display.id == *selected : display.primary;
    });
    if (found != displays.end()) {
        return *found;
    }
    if (selected || displays.empty()) {
        return std::nullopt;
    }
    return displays.front();
}

std::pair<std::int32_t, std::int32_t> screen_position(const Display& display, std::int32_t x,
                                                      std::int32_t y) {
    return {display.x + x, display.y + y};
}

}  // namespace corvane::input
