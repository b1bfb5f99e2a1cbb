#pragma once
// E-mailed one-time codes: issuing a challenge and checking an answer to it, with a limited number
// of attempts. Only a hash of each code is kept with its challenge.
#include <optional>
#include <string>

#include "accounts/code_mailer.h"
#include "config/service_config.h"
#include "store/challenge_store.h"
#include "util/clock.h"

namespace corvane::service {

class OneTimeCodes {
public:
    OneTimeCodes(ChallengeStore& challenges, CodeMailer& mailer, const Clock& clock, const Limits& limits)
        : challenges_(challenges), mailer_(mailer), clock_(clock), limits_(limits) {}

    // Mails a fresh code and answers the challenge id.
    std::string issue(ChallengeKind kind, const std::string& email,
                      const std::optional<std::string>& accountId, const std::string& purpose);
    // The challenge when code answers it (it is then used up). Throws OTP_EXPIRED for a missing or
    // expired challenge and OTP_INVALID, with the attempts left, for a wrong code.
    ChallengeRecord redeem(ChallengeKind kind, const std::string& challengeId, const std::string& code);

private:
    ChallengeStore& challenges_;
    CodeMailer& mailer_;
    const Clock& clock_;
    const Limits& limits_;
};

std::string codeHash(const std::string& challengeId, const std::string& code);

}  // namespace corvane::service
