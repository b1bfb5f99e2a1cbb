#pragma once
// What the application makes of a failed request to the input helper: whether granting again may
// help, the words a person sees, and what a failed input or heartbeat does to remote control.
#include <QString>
#include <exception>

#include "core/errors.h"

namespace corvane {

// Codes after which a fresh grant and one more try may succeed.
bool isRecoverable(const HelperError& error);

// The text that follows "Remote keyboard and mouse were turned off: " or "Keyboard and mouse stay
// off: ".
QString helperFailureText(const std::exception& error);
QString helperFailureText(const std::exception_ptr& error);

enum class HelperFailureAction {
    Ignore,       // a refusal of one input that changes nothing (stale, invalid, expired)
    StopControl,  // remote control must be turned off with helperFailureText as the reason
    Unusable,     // not a helper failure: the message could not be used
};

// For a failed "input" or "heartbeat" of the current session.
HelperFailureAction helperFailureAction(const std::exception_ptr& error);

// "Remote keyboard and mouse were turned off: <reason>. Allow control again to retry."
QString remoteControlStoppedText(const QString& reason);

// Why keyboard and mouse stay off after a helper that did not answer in time: its status, and that
// the next session tries again.
QString probeTimedOutText(const QString& status);

}  // namespace corvane
