#pragma once
// The host's unattended settings: whether unattended access is on, the trusted devices, the
// password and its second factor, what each may be granted and where it is offered.
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include "unattended/password_hash.h"
#include "unattended/totp.h"
#include "unattended/trusted_device.h"

namespace corvane::unattended {

struct UnattendedPolicy {
    bool enabled = false;
    bool startAtLogin = true;
    std::optional<QDateTime> consentAt;
    std::optional<int> consentVersion;
    // Shared records: the authenticator tells a replaced password or second factor by identity.
    std::shared_ptr<TotpConfig> totp;
    bool passwordFilesWithoutAsking = false;
    bool paused = false;
    std::vector<TrustedDevice> grants;
    std::shared_ptr<const PasswordHash> password;
    QStringList passwordCapabilities{QStringLiteral("screen.view")};
    std::optional<QString> monitor;
    std::optional<QString> endpoint;

    bool hasMethod() const { return !grants.empty() || password != nullptr; }
    bool advertise() const { return enabled && !paused && hasMethod(); }
    const TrustedDevice* grantFor(const QString& deviceId) const;

    nlohmann::ordered_json toJson() const;
    // Throws FormatError ("Unknown policy version", "Policy version 2 without its code", or the
    // error of an embedded record) for data that cannot be read as a whole.
    static UnattendedPolicy fromJson(const nlohmann::ordered_json& json);
};

// The display id of the policy's monitor, else of the primary display, among the input helper's
// display records; none when neither is there or it has no id.
std::optional<QString> choosePolicyDisplay(const nlohmann::ordered_json& displays,
                                           const std::optional<QString>& monitor);

}  // namespace corvane::unattended
