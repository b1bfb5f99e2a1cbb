#pragma once
// Whether an unattended request can be served at all, with which methods and capabilities, and
// which control messages a host takes before the sign-in has succeeded.
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "unattended/policy.h"

namespace corvane::unattended {

struct UnattendedDecision {
    bool ok = false;
    QStringList methods;       // "device-key" before "password"
    QStringList capabilities;  // to grant, in the requested order
};

// Refused unless advertised, enabled and not paused, and unless the controller has a grant or a
// password is set; grants what was requested, is offered and is allowed, never "audio.listen".
UnattendedDecision decideUnattended(const UnattendedPolicy& policy, const QString& controllerDeviceId,
                                    const QStringList& requested, const QStringList& offered,
                                    bool advertised);

// What a session asked for: its "requestedCapabilities", else its "capabilities".
QStringList requestedCapabilities(const nlohmann::ordered_json& session);

// "auth.response", "auth.code.response", "stop" and "heartbeat".
bool preAuthAdmits(const QString& type);

}  // namespace corvane::unattended
