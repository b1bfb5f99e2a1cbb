#pragma once
// The "input.blocked" message: why the host did not apply the controller's input, and the text the
// controller shows for each reason.
#include <QString>
#include <optional>

#include "corvane/json/strict.h"

namespace corvane {

// The controller's notice for a reason, or none for a reason it does not know.
std::optional<QString> inputBlockedText(const QString& reason);

// The reason to report for the helper's answer to one input: a "blocked" answer maps to
// "host_secure_desktop", "host_elevated_window", "host_secure_input" or "host_app_window"; an
// applied or ignored input reports nothing.
std::optional<QString> blockedReasonFor(const json::Json& result);

json::Json inputBlockedMessage(const QString& reason);

}  // namespace corvane
