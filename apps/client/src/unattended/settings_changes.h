#pragma once
// The changes of the unattended settings as they act on the policy alone, each with the grant key
// whose rights it takes away (a session admitted by that key ends). Saving, ending sessions and
// re-registering are the desk client's.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "unattended/policy.h"

namespace corvane::unattended {

// "device:<id>" and "password:<id>": what admitted an unattended session.
QString deviceGrantKey(const QString& deviceId);
QString passwordGrantKey(const PasswordHash& password);

// Pausing changes only an enabled policy that is not paused; resuming only a paused one.
bool mayPause(const UnattendedPolicy& policy);
bool mayResume(const UnattendedPolicy& policy);

// Drops the password; the key of the dropped one, none when there was none.
std::optional<QString> removePassword(UnattendedPolicy& policy);

// Drops every trusted device with that id; its key in any case.
QString removeTrustedDevice(UnattendedPolicy& policy, const QString& deviceId);

// The first trusted device with that id gets the trustable ones of these capabilities and takes
// files without asking exactly when they hold "files.send"; everything else of it stays. Its key,
// or none (and nothing changed) when no trusted device has that id.
std::optional<QString> setTrustedDeviceCapabilities(UnattendedPolicy& policy, const QString& deviceId,
                                                    const QStringList& capabilities);

// Stamps the person's consent (version 2) with this time, unless a consent of a later version is
// already recorded.
void recordConsent(UnattendedPolicy& policy, const QDateTime& now);

// Seconds before the next read of settings that could not be read, after `failedReads` failed
// reads before this one: 5, 10, 20, 40, then 40 for every later attempt.
int policyRetrySeconds(int failedReads);

}  // namespace corvane::unattended
