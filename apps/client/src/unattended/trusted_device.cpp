#include "unattended/trusted_device.h"

#include "core/errors.h"
#include "unattended/encoding.h"
#include "unattended/iso_time.h"

namespace corvane::unattended {

const QStringList& trustableCapabilities() {
    static const QStringList ids{"screen.view",   "input.control",   "chat",          "files.send",
                                 "files.receive", "clipboard.write", "clipboard.read"};
    return ids;
}

QStringList trustableOf(const nlohmann::ordered_json& list) {
    QStringList out;
    for (const auto& entry : list) {
        if (entry.is_string()) {
            const QString id = QString::fromStdString(entry.get<std::string>());
            if (trustableCapabilities().contains(id)) {
                out << id;
            }
        }
    }
    return out;
}

nlohmann::ordered_json TrustedDevice::toJson() const {
    nlohmann::ordered_json json;
    json["deviceId"] = deviceId.toStdString();
    json["publicId"] = publicId.toStdString();
    json["name"] = name.toStdString();
    json["publicKey"] = publicKey.toStdString();
    auto list = nlohmann::ordered_json::array();
    for (const QString& id : capabilities) {
        list.push_back(id.toStdString());
    }
    json["capabilities"] = list;
    json["createdAt"] = isoUtc(createdAt);
    if (filesWithoutAsking) {
        json["filesWithoutAsking"] = true;
    }
    return json;
}

TrustedDevice TrustedDevice::fromJson(const nlohmann::ordered_json& json) {
    if (!json.is_object()) {
        throw FormatError(QStringLiteral("Invalid trusted device"));
    }
    const auto member = [&](const char* key) { return json.value(key, nlohmann::ordered_json()); };
    const nlohmann::ordered_json key = member("publicKey");
    if (!decodeBase64Url(key, 32)) {
        throw FormatError(QStringLiteral("Invalid pinned key"));
    }
    const auto optionalText = [&](const char* name) {
        const nlohmann::ordered_json value = member(name);
        if (value.is_null()) {
            return QString();
        }
        if (!value.is_string()) {
            throw FormatError(QStringLiteral("Invalid trusted device"));
        }
        return QString::fromStdString(value.get<std::string>());
    };
    const nlohmann::ordered_json deviceId = member("deviceId");
    const nlohmann::ordered_json capabilities = member("capabilities");
    const std::optional<QDateTime> createdAt = readIso(member("createdAt"));
    if (!deviceId.is_string() || !capabilities.is_array() || !createdAt) {
        throw FormatError(QStringLiteral("Invalid trusted device"));
    }
    TrustedDevice device;
    device.deviceId = QString::fromStdString(deviceId.get<std::string>());
    device.publicId = optionalText("publicId");
    device.name = optionalText("name");
    device.publicKey = QString::fromStdString(key.get<std::string>());
    device.capabilities = trustableOf(capabilities);
    device.createdAt = *createdAt;
    device.filesWithoutAsking = member("filesWithoutAsking") == true;
    return device;
}

}  // namespace corvane::unattended
