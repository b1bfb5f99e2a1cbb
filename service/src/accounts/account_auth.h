#pragma once
// Checks an account credential ("Account <account token>").
#include <optional>
#include <string>

#include "store/account_store.h"

namespace corvane::service {

struct SignedInAccount {
    AccountRecord account;
    std::string tokenId;  // the sign-in this credential belongs to; signing out ends only it
};

class AccountAuth {
public:
    explicit AccountAuth(AccountStore& accounts) : accounts_(accounts) {}

    std::optional<SignedInAccount> fromHeader(const std::string& authorization);
    // Throws 401 SIGN_IN_REQUIRED without a valid credential.
    SignedInAccount require(const std::string& authorization);

private:
    AccountStore& accounts_;
};

}  // namespace corvane::service
