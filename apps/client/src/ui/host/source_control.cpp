#include "ui/host/source_control.h"

namespace corvane::ui {

SourceControl sourceControl(bool screen, bool inputSupported, int screenCount,
                            const std::optional<QString>& helperDisplay) {
    if (!screen) {
        return {};
    }
    if (!inputSupported) {
        return {screenCount == 1, std::nullopt};
    }
    return {helperDisplay.has_value() || screenCount == 1, helperDisplay};
}

bool viewOnlyNoticeNeeded(bool controlWanted, const SourceControl& control) {
    return controlWanted && !control.controllable;
}

}  // namespace corvane::ui
