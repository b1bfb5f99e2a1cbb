#pragma once
// A display the back end can address, as listed in the capabilities answer.
#include <cstdint>
#include <string>

namespace corvane::input {

struct Display {
    std::string id;
    std::string name;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool primary = false;
};

struct ScreenSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

}  // namespace corvane::input
