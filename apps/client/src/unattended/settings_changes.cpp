#include "unattended/settings_changes.h"

#include <algorithm>

namespace corvane::unattended {

QString deviceGrantKey(const QString& deviceId) {
    return QStringLiteral("device:") + deviceId;
}

QString passwordGrantKey(const PasswordHash& password) {
    return QStringLiteral("password:") + password.id;
}

bool mayPause(const UnattendedPolicy& policy) {
    return policy.enabled && !policy.paused;
}

bool mayResume(const UnattendedPolicy& policy) {
    return policy.paused;
}

std::optional<QString> removePassword(UnattendedPolicy& policy) {
    if (!policy.password) {
        return std::nullopt;
    }
    const QString key = passwordGrantKey(*policy.password);
    policy.password.reset();
    return key;
}

QString removeTrustedDevice(UnattendedPolicy& policy, const QString& deviceId) {
    std::erase_if(policy.grants, [&](const TrustedDevice& device) { return device.deviceId == deviceId; });
    return deviceGrantKey(deviceId);
}

std::optional<QString> setTrustedDeviceCapabilities(UnattendedPolicy& policy, const QString& deviceId,
                                                    const QStringList& capabilities) {
    const auto device = std::find_if(policy.grants.begin(), policy.grants.end(),
                                     [&](const TrustedDevice& d) { return d.deviceId == deviceId; });
    if (device == policy.grants.end()) {
        return std::nullopt;
    }
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString& capability : capabilities) {
        list.push_back(capability.toStdString());
    }
    device->capabilities = trustableOf(list);
    device->filesWithoutAsking = device->capabilities.contains(QStringLiteral("files.send"));
    return deviceGrantKey(deviceId);
}

void recordConsent(UnattendedPolicy& policy, const QDateTime& now) {
    if (policy.consentAt && policy.consentVersion && *policy.consentVersion > 2) {
        return;
    }
    policy.consentAt = now.toUTC();
    policy.consentVersion = 2;
}

int policyRetrySeconds(int failedReads) {
    return std::min(5 << std::clamp(failedReads, 0, 3), 60);
}

}  // namespace corvane::unattended
