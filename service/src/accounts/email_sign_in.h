#pragma once
// Signing in to an account: an e-mailed code, then, when the account has it on, a two-step code
// from an authenticator app or one of its recovery codes. A first sign-in creates the account.
#include <string>
#include <vector>

#include "accounts/one_time_codes.h"
#include "accounts/sign_in_limits.h"
#include "config/service_config.h"
#include "protocol/api_error.h"
#include "store/account_store.h"
#include "store/challenge_store.h"
#include "util/clock.h"

namespace corvane::service {

struct TwoStepSetup {
    std::string secret;        // raw bytes
    std::string secretBase32;  // what an authenticator app takes
    std::vector<std::string> recoveryCodes;
};

class EmailSignIn {
public:
    EmailSignIn(AccountStore& accounts, ChallengeStore& challenges, OneTimeCodes& codes, SignInLimits& limits,
                const Clock& clock, const ServiceConfig& config)
        : accounts_(accounts),
          challenges_(challenges),
          codes_(codes),
          limits_(limits),
          clock_(clock),
          config_(config) {}

    // POST /v1/auth/email/start
    Json start(const Json& body, const std::string& remoteAddress);
    // POST /v1/auth/email/verify
    Json verify(const Json& body);
    // POST /v1/auth/two-step/verify
    Json verifyTwoStep(const Json& body);

    // Turns two-step sign-in on for the account of email (creating the account when needed).
    TwoStepSetup enableTwoStep(const std::string& email);

private:
    void requireAccounts() const;
    AccountRecord accountFor(const std::string& email);
    bool twoStepCodeMatches(AccountRecord& account, const std::string& code);
    Json signedIn(const AccountRecord& account);

    AccountStore& accounts_;
    ChallengeStore& challenges_;
    OneTimeCodes& codes_;
    SignInLimits& limits_;
    const Clock& clock_;
    const ServiceConfig& config_;
};

}  // namespace corvane::service
