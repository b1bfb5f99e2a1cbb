#pragma once
// What a close of the main window does, from the close flags that the application last sent on
// the tray channel. Pure.
#include <QVariant>

namespace corvane::runner {

struct CloseFlags {
    bool keepRunning = false;
    bool canHide = true;
    bool endOnClose = false;
};

struct CloseDecision {
    bool withhold = false;         // the window is minimised instead of closed
    bool sendEndsSession = false;  // "closeEndsSession" goes to the application first
    bool sendKept = false;         // "closeKept" goes to the application
    bool operator==(const CloseDecision&) const = default;
};

CloseDecision closeRule(const CloseFlags& flags, bool quitting);

// The flags of a tray "update": a key that is absent or not a bool gives its default. Arguments
// that are not a map leave `current` as it is.
CloseFlags readCloseFlags(const QVariant& arguments, const CloseFlags& current);

}  // namespace corvane::runner
