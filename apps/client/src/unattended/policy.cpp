#include "unattended/policy.h"

#include "core/errors.h"
#include "unattended/iso_time.h"

namespace corvane::unattended {

namespace {

using Json = nlohmann::ordered_json;

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json();
}

std::optional<QString> optionalText(const Json& json, const char* key) {
    const Json value = json.value(key, Json());
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw FormatError(QStringLiteral("Unreadable policy"));
    }
    return QString::fromStdString(value.get<std::string>());
}

}  // namespace

const TrustedDevice* UnattendedPolicy::grantFor(const QString& deviceId) const {
    for (const TrustedDevice& device : grants) {
        if (device.deviceId == deviceId) {
            return &device;
        }
    }
    return nullptr;
}

Json UnattendedPolicy::toJson() const {
    Json json;
    json["v"] = totp ? 2 : 1;
    json["enabled"] = enabled;
    auto list = Json::array();
    for (const TrustedDevice& device : grants) {
        list.push_back(device.toJson());
    }
    json["grants"] = list;
    json["password"] = password ? password->toJson() : Json();
    auto capabilities = Json::array();
    for (const QString& id : passwordCapabilities) {
        capabilities.push_back(id.toStdString());
    }
    json["passwordCapabilities"] = capabilities;
    json["monitor"] = textOrNull(monitor);
    json["startAtLogin"] = startAtLogin;
    json["endpoint"] = textOrNull(endpoint);
    json["paused"] = paused;
    json["consentAt"] = consentAt ? Json(isoUtc(*consentAt)) : Json();
    json["consentVersion"] = consentVersion ? Json(*consentVersion) : Json();
    json["totp"] = totp ? totp->toJson() : Json();
    if (passwordFilesWithoutAsking) {
        json["passwordFilesWithoutAsking"] = true;
    }
    return json;
}

UnattendedPolicy UnattendedPolicy::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw FormatError(QStringLiteral("Unknown policy version"));
    }
    const Json version = json.value("v", Json());
    if (!version.is_number_integer() || (version != 1 && version != 2)) {
        throw FormatError(QStringLiteral("Unknown policy version"));
    }
    const Json totp = json.value("totp", Json());
    if (version == 2 && totp.is_null()) {
        throw FormatError(QStringLiteral("Policy version 2 without its code"));
    }
    UnattendedPolicy policy;
    policy.enabled = json.value("enabled", Json()) == true;
    const Json grants = json.value("grants", Json());
    if (!grants.is_array()) {
        throw FormatError(QStringLiteral("Unreadable trusted devices"));
    }
    for (const Json& grant : grants) {
        policy.grants.push_back(TrustedDevice::fromJson(grant));
    }
    const Json password = json.value("password", Json());
    if (!password.is_null()) {
        if (!password.is_object()) {
            throw FormatError(QStringLiteral("Unsupported password hash"));
        }
        policy.password = std::make_shared<const PasswordHash>(PasswordHash::fromJson(password));
    }
    const Json capabilities = json.value("passwordCapabilities", Json());
    if (capabilities.is_null()) {
        policy.passwordCapabilities.clear();
    } else if (!capabilities.is_array()) {
        throw FormatError(QStringLiteral("Unreadable password capabilities"));
    } else {
        policy.passwordCapabilities = trustableOf(capabilities);
    }
    policy.monitor = optionalText(json, "monitor");
    policy.startAtLogin = json.value("startAtLogin", Json()) != false;
    policy.endpoint = optionalText(json, "endpoint");
    policy.paused = json.value("paused", Json()) == true;
    policy.consentAt = readIso(json.value("consentAt", Json()));
    const Json consentVersion = json.value("consentVersion", Json());
    if (consentVersion.is_number_integer()) {
        policy.consentVersion = consentVersion.get<int>();
    }
    if (!totp.is_null()) {
        policy.totp = std::make_shared<TotpConfig>(TotpConfig::fromJson(totp));
    }
    policy.passwordFilesWithoutAsking = json.value("passwordFilesWithoutAsking", Json()) == true;
    return policy;
}

std::optional<QString> choosePolicyDisplay(const Json& displays, const std::optional<QString>& monitor) {
    if (!displays.is_array()) {
        return std::nullopt;
    }
    const Json* chosen = nullptr;
    if (monitor) {
        for (const Json& display : displays) {
            if (display.is_object() && display.value("name", Json()) == monitor->toStdString()) {
                chosen = &display;
                break;
            }
        }
    }
    if (chosen == nullptr) {
        for (const Json& display : displays) {
            if (display.is_object() && display.value("primary", Json()) == true) {
                chosen = &display;
                break;
            }
        }
    }
    if (chosen == nullptr) {
        return std::nullopt;
    }
    const Json id = chosen->value("id", Json());
    if (id.is_string()) {
        return QString::fromStdString(id.get<std::string>());
    }
    if (id.is_number()) {
        return QString::fromStdString(id.dump());
    }
    return std::nullopt;
}

}  // namespace corvane::unattended
