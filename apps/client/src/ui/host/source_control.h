#pragma once
// Whether the source the host chose to share can take remote keyboard and mouse, and which of the
// input helper's displays the grant names.
#include <QString>
#include <optional>

namespace corvane::ui {

struct SourceControl {
    bool controllable = false;
    std::optional<QString> displayId;  // the helper's display for the chosen screen
};

// screen: a whole screen (else a window, never controllable). helperDisplay: the helper's display
// for that screen when the helper lists it. Without a helper listing, only the only screen can be
// controlled.
SourceControl sourceControl(bool screen, bool inputSupported, int screenCount,
                            const std::optional<QString>& helperDisplay);

// Keyboard and mouse were wanted but the chosen source cannot take them: the person is told.
bool viewOnlyNoticeNeeded(bool controlWanted, const SourceControl& control);

}  // namespace corvane::ui
