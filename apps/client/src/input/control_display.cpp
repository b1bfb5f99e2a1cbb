#include "input/control_display.h"

namespace corvane {

std::optional<QString> controlDisplayFor(const std::optional<QString>& capturedDisplay,
                                         const json::Json& helperDisplays) {
    if (!capturedDisplay || !helperDisplays.is_array() || helperDisplays.empty()) {
        return std::nullopt;
    }
    return capturedDisplay;
}

}  // namespace corvane
