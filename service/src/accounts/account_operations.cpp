#include "accounts/account_operations.h"

#include "protocol/body_reader.h"
#include "protocol/text_rules.h"
#include "util/iso_time.h"

namespace corvane::service {

Json AccountOperations::me(const SignedInAccount& signedIn) {
    Json devices = Json::array();
    for (const auto& device : devices_.byAccount(signedIn.account.id)) {
        const char* status = device.signedOut                ? "signed_out"
                             : events_.deskOnline(device.id) ? "online"
                                                             : "offline";
        Json entry = {{"deviceId", device.id}, {"publicId", device.publicId},
                      {"name", device.name},   {"platform", device.platform},
                      {"status", status},      {"wol", events_.deskWakeable(device.id)}};
        if (device.lastSeen) {
            entry["lastSeen"] = isoTime(*device.lastSeen);
        }
        devices.push_back(std::move(entry));
    }
    return {{"account", {{"accountId", signedIn.account.id}, {"email", signedIn.account.email}}},
            {"devices", std::move(devices)},
            {"twoStep", {{"enabled", !signedIn.account.twoStepSecret.empty()}}}};
}

Json AccountOperations::signOut(const SignedInAccount& signedIn, const Json& body) {
    auto deviceToken = BodyReader(body).optionalText("deviceToken", 256);
    accounts_.removeToken(signedIn.tokenId);
    if (deviceToken) {
        auto device = deviceAuth_.byCredential(*deviceToken);
        if (device && device->accountId == signedIn.account.id) {
            devices_.setSignedOut(device->id, true);
            events_.deskSignedOut(device->id);
        }
    }
    return Json::object();
}

Json AccountOperations::deletionCode(const SignedInAccount& signedIn) {
    const qint64 now = clock_.nowMs();
    const std::string key = "deletion:" + signedIn.account.id;
    if (auto v = limits_.resendPerEmail.peek(key, now); !v.allowed) {
        throw std::move(ApiError(429, code::kRateLimited, "A code was sent a moment ago.")
                            .cause("otp_resend")
                            .retryAfter(retryAfterSeconds(v.retryAfterMs)));
    }
    const std::string challengeId = codes_.issue(ChallengeKind::Deletion, signedIn.account.email,
                                                 signedIn.account.id, "account_deletion");
    limits_.resendPerEmail.record(key, now);
    return {{"challengeId", challengeId}, {"resendAfterSeconds", config_.resendWaitMs / 1000}};
}

Json AccountOperations::deleteAccount(const SignedInAccount& signedIn, const Json& body) {
    const BodyReader fields(body);
    const std::string challengeId = fields.text("challengeId", 64);
    const std::string code = trimmed(fields.text("code", 32));
    const ChallengeRecord challenge = codes_.redeem(ChallengeKind::Deletion, challengeId, code);
    if (challenge.accountId != signedIn.account.id) {
        throw ApiError(410, code::kOtpExpired, "This code has expired. Ask for a new one.");
    }
    const auto devices = devices_.byAccount(signedIn.account.id);
    for (const auto& device : devices) {
        events_.deskRemoved(device.id);
    }
    accounts_.remove(signedIn.account.id);
    return {{"deleted", true}, {"devices", devices.size()}};
}

}  // namespace corvane::service
