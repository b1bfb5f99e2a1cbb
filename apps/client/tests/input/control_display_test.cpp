// Which display the host's grants name.
#include <gtest/gtest.h>

#include "input/control_display.h"

namespace corvane {
namespace {

TEST(ControlDisplay, TheGrantNamesTheCapturedScreenWheneverTheHelperAddressesScreensById) {
    const json::Json twoOutputs =
        json::Json::parse(R"([{"id":"HDMI-1","primary":false},{"id":"DP-1","primary":true}])");
    struct Case {
        const char* what;
        std::optional<QString> captured;
        json::Json helperDisplays;
        std::optional<QString> named;
    };
    const std::vector<Case> cases{
        {"the captured screen is not the primary one", "HDMI-1", twoOutputs, "HDMI-1"},
        {"the captured screen is the primary one", "DP-1", twoOutputs, "DP-1"},
        // The helper refuses it, rather than aiming at a screen the controller does not see.
        {"a screen the helper does not list", "VGA-1", twoOutputs, "VGA-1"},
        {"a helper that knows only its one screen", "screen", json::Json::array(), std::nullopt},
        {"a window was shared, or nothing yet", std::nullopt, twoOutputs, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(controlDisplayFor(c.captured, c.helperDisplays), c.named) << c.what;
    }
}

}  // namespace
}  // namespace corvane
