#pragma once
// Which display pointer fractions address, and where a pixel of that display lies on the screen.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "native/display.h"

namespace corvane::input {

// The display a grant selected, or the primary one when it selected none (the first one when none
// is marked primary, as with a server that has no primary output set); none when the selected
// display is gone or there is no display.
std::optional<Display> addressed_display(const std::vector<Display>& displays,
                                         const std::optional<std::string>& selected);

// The screen position of pixel (x, y) of the display.
std::pair<std::int32_t, std::int32_t> screen_position(const Display& display, std::int32_t x, std::int32_t y);

}  // namespace corvane::input
