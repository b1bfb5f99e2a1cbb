#include "accounts/account_auth.h"

#include "devices/device_auth.h"
#include "util/secrets.h"

namespace corvane::service {

std::optional<SignedInAccount> AccountAuth::fromHeader(const std::string& authorization) {
    auto credential = credentialFrom(authorization, "Account");
    if (!credential) {
        return std::nullopt;
    }
    auto tokenId = credentialOwner(*credential);
    if (!tokenId) {
        return std::nullopt;
    }
    auto token = accounts_.tokenById(*tokenId);
    if (!token || !equalInConstantTime(sha256(*credential), token->tokenHash)) {
        return std::nullopt;
    }
    auto account = accounts_.byId(token->accountId);
    if (!account) {
        return std::nullopt;
    }
    return SignedInAccount{std::move(*account), *tokenId};
}

SignedInAccount AccountAuth::require(const std::string& authorization) {
    auto signedIn = fromHeader(authorization);
    if (!signedIn) {
        throw ApiError(401, code::kSignInRequired, "Sign in to continue.");
    }
    return std::move(*signedIn);
}

}  // namespace corvane::service
