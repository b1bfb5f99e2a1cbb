#pragma once
// What a signed-in desk does with its account: list it, sign out, and delete it with an e-mailed
// confirmation code.
#include "accounts/account_auth.h"
#include "accounts/account_events.h"
#include "accounts/one_time_codes.h"
#include "accounts/sign_in_limits.h"
#include "devices/device_auth.h"
#include "protocol/api_error.h"
#include "store/account_store.h"
#include "store/device_store.h"

namespace corvane::service {

class AccountOperations {
public:
    AccountOperations(AccountStore& accounts, DeviceStore& devices, DeviceAuth& deviceAuth,
                      OneTimeCodes& codes, SignInLimits& limits, const Clock& clock, const Limits& config,
                      AccountEvents& events)
        : accounts_(accounts),
          devices_(devices),
          deviceAuth_(deviceAuth),
          codes_(codes),
          limits_(limits),
          clock_(clock),
          config_(config),
          events_(events) {}

    // GET /v1/auth/me
    Json me(const SignedInAccount& signedIn);
    // POST /v1/auth/sign-out: ends this sign-in; the desk named by deviceToken is signed out too.
    Json signOut(const SignedInAccount& signedIn, const Json& body);
    // POST /v1/account/deletion-code
    Json deletionCode(const SignedInAccount& signedIn);
    // DELETE /v1/account
    Json deleteAccount(const SignedInAccount& signedIn, const Json& body);

private:
    AccountStore& accounts_;
    DeviceStore& devices_;
    DeviceAuth& deviceAuth_;
    OneTimeCodes& codes_;
    SignInLimits& limits_;
    const Clock& clock_;
    const Limits& config_;
    AccountEvents& events_;
};

}  // namespace corvane::service
