#pragma once
// The "input.blocked" message: why the host did not apply the controller's input, and the text the
// controller shows for each reason.
#include <QString>
#include <optional>

#include "corvane/json/strict.h"

namespace corvane {

// The host's input helper is still starting: control is allowed, and input waits until the helper
// answers. Told again at most every 3 s while the controller's heartbeats or input find it so.
inline const QString kHostInputStarting = QStringLiteral("host_input_starting");
// The host's input helper did not start: the host turns keyboard and mouse off.
inline const QString kHostInputFailed = QStringLiteral("host_input_failed");

// The controller's notice for a reason, or none for a reason it does not know or that its status
// line tells (the two about the host's input helper).
std::optional<QString> inputBlockedText(const QString& reason);

// The reason to report for the helper's answer to one input: a "blocked" answer maps to
// "host_secure_desktop", "host_elevated_window", "host_secure_input" or "host_app_window"; an
// applied or ignored input reports nothing.
std::optional<QString> blockedReasonFor(const json::Json& result);

json::Json inputBlockedMessage(const QString& reason);

}  // namespace corvane
