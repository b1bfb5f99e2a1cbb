#include "devices/device_auth.h"

#include <QString>

#include "util/secrets.h"

namespace corvane::service {

std::optional<std::string> credentialFrom(const std::string& authorization, std::string_view scheme) {
    if (authorization.size() <= scheme.size() + 1 || authorization[scheme.size()] != ' ') {
        return std::nullopt;
    }
    const QString given = QString::fromStdString(authorization.substr(0, scheme.size()));
    if (given.compare(QString::fromUtf8(scheme.data(), static_cast<qsizetype>(scheme.size())),
                      Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    std::string credential = authorization.substr(scheme.size() + 1);
    return credential.empty() ? std::nullopt : std::optional<std::string>(std::move(credential));
}

std::optional<DeviceRecord> DeviceAuth::byCredential(std::string_view token) {
    auto owner = credentialOwner(token);
    if (!owner) {
        return std::nullopt;
    }
    auto device = devices_.byId(*owner);
    if (!device || !equalInConstantTime(sha256(token), device->tokenHash)) {
        return std::nullopt;
    }
    return device;
}

bool DeviceAuth::mustSignIn(const DeviceRecord& device) const {
    return device.signedOut || (accounts_ == AccountsMode::Required && !device.accountId);
}

std::variant<DeviceRecord, DeskRefusal> DeviceAuth::check(std::string_view token) {
    auto device = byCredential(token);
    if (!device) {
        return DeskRefusal::Unknown;
    }
    if (device->blocked) {
        return DeskRefusal::Blocked;
    }
    if (mustSignIn(*device)) {
        return DeskRefusal::SignInRequired;
    }
    return std::move(*device);
}

DeviceRecord DeviceAuth::requireDesk(const std::string& authorization) {
    auto token = credentialFrom(authorization, "Bearer");
    auto result = check(token ? *token : std::string());
    if (auto* refusal = std::get_if<DeskRefusal>(&result)) {
        throw refusalError(*refusal);
    }
    return std::get<DeviceRecord>(std::move(result));
}

ApiError refusalError(DeskRefusal refusal) {
    switch (refusal) {
        case DeskRefusal::Blocked:
            return ApiError(403, code::kDeviceBlocked, "This desk is blocked.");
        case DeskRefusal::SignInRequired:
            return ApiError(401, code::kSignInRequired, "Sign in to continue.");
        case DeskRefusal::Unknown:
            break;
    }
    return ApiError(401, code::kDeviceUnknown, "This device is not registered with this service.");
}

}  // namespace corvane::service
