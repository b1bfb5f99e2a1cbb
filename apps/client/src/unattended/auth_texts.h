#pragma once
// What each side shows when an unattended sign-in or an enrolment does not succeed.
#include <optional>

#include <QString>

namespace corvane::unattended {

// The controller's text for a refusal reason; "locked_out" speaks of whole minutes (15 when no
// time was told).
QString describeAuthFailure(const QString& reason, std::optional<int> seconds);
// The host's text when the controller refuses to be trusted.
QString describeEnrollDecline(const QString& reason, const QString& name);
QString wrongPasswordMessage(int remaining);
QString wrongCodeMessage(int remaining);

}  // namespace corvane::unattended
