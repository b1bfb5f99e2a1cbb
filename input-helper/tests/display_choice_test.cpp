// Where pointer fractions land on a host with two outputs: the display a grant selected, or the
// primary one without a selection.
#include <gtest/gtest.h>

#include "native/display_choice.h"
#include "native/native_backend.h"

namespace corvane::input {
namespace {

TEST(DisplayChoice, PointerFractionsLandOnTheSelectedOutputOrElseOnThePrimaryOne) {
    // Side by side, the primary output listed second.
    const std::vector<Display> outputs{{"HDMI-1", "HDMI-1", 0, 0, 1280, 1024, false},
                                       {"DP-1", "DP-1", 1280, 0, 1920, 1080, true}};
    struct Case {
        std::optional<std::string> selected;
        double x;
        double y;
        std::optional<std::pair<std::int32_t, std::int32_t>> at;
    };
    const std::vector<Case> cases{
        {std::nullopt, 0, 0, std::pair(1280, 0)},  {std::nullopt, 1, 1, std::pair(3199, 1079)},
        {"HDMI-1", 0.5, 0.5, std::pair(640, 512)}, {"HDMI-1", 1, 1, std::pair(1279, 1023)},
        {"DP-1", 0.5, 0.5, std::pair(2240, 540)},  {"VGA-1", 0.5, 0.5, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto display = addressed_display(outputs, c.selected);
        std::optional<std::pair<std::int32_t, std::int32_t>> at;
        if (display) {
            at = screen_position(*display, pixel_for_fraction(display->width, c.x),
                                 pixel_for_fraction(display->height, c.y));
        }
        EXPECT_EQ(at, c.at) << c.selected.value_or("no selection") << " " << c.x << "," << c.y;
    }
}

TEST(DisplayChoice, WithoutAPrimaryOutputTheFirstOneIsAddressed) {
    const std::vector<Display> outputs{{"HDMI-1", "HDMI-1", 0, 0, 1280, 1024, false},
                                       {"DP-1", "DP-1", 1280, 0, 1920, 1080, false}};
    EXPECT_EQ(addressed_display(outputs, std::nullopt).value().id, "HDMI-1");
    EXPECT_FALSE(addressed_display(outputs, "VGA-1").has_value());
    EXPECT_FALSE(addressed_display({}, std::nullopt).has_value());
}

}  // namespace
}  // namespace corvane::input
