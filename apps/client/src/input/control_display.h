#pragma once
// The display that the host's grants to its input helper name: the screen captured for the
// session, so that pointer positions, fractions of the picture the controller sees, land on that
// screen and not on whichever one the helper would take by default.
#include <QString>
#include <optional>

#include "corvane/json/strict.h"

namespace corvane {

// The captured display's id when the helper addresses displays by id (its capabilities list any).
// The helper refuses an id it does not list, so control never aims at a screen other than the one
// shared. None when no display was captured (a window, or nothing yet) or when the helper lists no
// displays (it knows only its one screen).
std::optional<QString> controlDisplayFor(const std::optional<QString>& capturedDisplay,
                                         const json::Json& helperDisplays);

}  // namespace corvane
