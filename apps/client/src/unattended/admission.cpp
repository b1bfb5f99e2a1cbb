#include "unattended/admission.h"

#include "corvane/json/strict.h"
#include "session/session_record.h"

namespace corvane::unattended {

QStringList requestedCapabilities(const nlohmann::ordered_json& session) {
    const nlohmann::ordered_json* requested = json::member(session, "requestedCapabilities");
    return stringsOf(session, requested != nullptr ? "requestedCapabilities" : "capabilities");
}

UnattendedDecision decideUnattended(const UnattendedPolicy& policy, const QString& controllerDeviceId,
                                    const QStringList& requested, const QStringList& offered,
                                    bool advertised) {
    if (!advertised || !policy.enabled || policy.paused) {
        return {};
    }
    const TrustedDevice* grant = policy.grantFor(controllerDeviceId);
    QStringList methods;
    if (grant != nullptr) {
        methods << QStringLiteral("device-key");
    }
    if (policy.password) {
        methods << QStringLiteral("password");
    }
    if (methods.isEmpty()) {
        return {};
    }
    QStringList allowed = grant != nullptr ? grant->capabilities : QStringList();
    if (policy.password) {
        allowed << policy.passwordCapabilities;
    }
    allowed.removeAll(QStringLiteral("audio.listen"));
    QStringList capabilities;
    for (const QString& id : requested) {
        if (offered.contains(id) && allowed.contains(id) && !capabilities.contains(id)) {
            capabilities << id;
        }
    }
    return {true, methods, capabilities};
}

bool preAuthAdmits(const QString& type) {
    return type == QLatin1String("auth.response") || type == QLatin1String("auth.code.response") ||
           type == QLatin1String("stop") || type == QLatin1String("heartbeat");
}

}  // namespace corvane::unattended
