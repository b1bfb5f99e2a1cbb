#include "devices/registration.h"

#include "devices/device_auth.h"
#include "protocol/body_reader.h"
#include "protocol/text_rules.h"
#include "util/secrets.h"

namespace corvane::service {

namespace {
constexpr int kDeskIdAttempts = 32;
}

Registered Registration::registerDesk(const Json& body, const std::optional<SignedInAccount>& account,
                                      const std::string& remoteAddress) {
    const BodyReader fields(body);
    DeviceRecord details;
    details.name = fields.text("name", 160);
    if (!validDeskName(details.name)) {
        throw invalidField("name");
    }
    details.name = trimmed(details.name);
    details.platform = fields.text("platform", 32);
    if (!isPlatformWord(details.platform)) {
        throw invalidField("platform");
    }
    details.capabilities = fields.capabilityList("capabilities");
    details.unattended = fields.optionalBoolean("unattended").value_or(false);
    auto deviceId = fields.optionalText("deviceId", 64);
    auto token = fields.optionalText("token", 256);
    if (deviceId.has_value() != token.has_value()) {
        throw invalidField(deviceId ? "token" : "deviceId");
    }
    if (deviceId) {
        return updateDesk(*deviceId, *token, details, account);
    }
    if (accounts_ == AccountsMode::Required && !account) {
        throw ApiError(401, code::kSignInRequired, "Sign in to continue.");
    }
    if (auto verdict = newDesksPerAddress_.tryAcquire(remoteAddress, clock_.nowMs()); !verdict.allowed) {
        throw std::move(
            ApiError(429, code::kRateLimited, "Too many new desks from this address. Try again later.")
                .cause("registration_limit")
                .retryAfter(retryAfterSeconds(verdict.retryAfterMs)));
    }
    return createDesk(details, account);
}

Registered Registration::createDesk(const DeviceRecord& details,
                                    const std::optional<SignedInAccount>& account) {
    DeviceRecord device = details;
    device.id = newUuid();
    const IssuedCredential credential = issueCredential(device.id);
    device.tokenHash = credential.hash;
    device.createdAt = clock_.nowMs();
    if (account) {
        device.accountId = account->account.id;
    }
    for (int attempt = 0; attempt < kDeskIdAttempts; ++attempt) {
        device.publicId = newDeskId();
        if (devices_.insert(device)) {
            return {device.id, credential.text, device.publicId};
        }
    }
    throw ApiError(503, code::kInternal, "No free desk ID was found; try again");
}

Registered Registration::updateDesk(const std::string& deviceId, const std::string& token,
                                    const DeviceRecord& details,
                                    const std::optional<SignedInAccount>& account) {
    auto device = DeviceAuth(devices_, accounts_).byCredential(token);
    if (!device || device->id != deviceId) {
        throw refusalError(DeskRefusal::Unknown);
    }
    if (device->blocked) {
        throw refusalError(DeskRefusal::Blocked);
    }
    if (account) {
        if (device->accountId && *device->accountId != account->account.id) {
            throw ApiError(409, code::kDeviceOtherAccount, "This device belongs to another account.");
        }
        devices_.bindAccount(device->id, account->account.id);
    } else if (DeviceAuth(devices_, accounts_).mustSignIn(*device)) {
        throw refusalError(DeskRefusal::SignInRequired);
    }
    devices_.updateDetails(device->id, details.name, details.platform, details.capabilities,
                           details.unattended);
    if (rotateTokens_) {
        const IssuedCredential credential = issueCredential(device->id);
        devices_.setTokenHash(device->id, credential.hash);
        return {device->id, credential.text, device->publicId};
    }
    return {device->id, token, device->publicId};
}

}  // namespace corvane::service
