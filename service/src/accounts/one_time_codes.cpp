#include "accounts/one_time_codes.h"

#include "protocol/api_error.h"
#include "util/secrets.h"

namespace corvane::service {

std::string codeHash(const std::string& challengeId, const std::string& code) {
    return sha256(challengeId + ":" + code);
}

std::string OneTimeCodes::issue(ChallengeKind kind, const std::string& email,
                                const std::optional<std::string>& accountId, const std::string& purpose) {
    const std::string code = randomDigits(static_cast<std::size_t>(limits_.codeLength));
    mailer_.send(email, purpose, code);
    ChallengeRecord challenge;
    challenge.id = base64Url(randomBytes(18));
    challenge.kind = kind;
    challenge.email = email;
    challenge.accountId = accountId;
    challenge.codeHash = codeHash(challenge.id, code);
    challenge.expiresAt = clock_.nowMs() + limits_.codeTtlMs;
    challenge.attemptsLeft = limits_.codeAttempts;
    challenges_.insert(challenge);
    return challenge.id;
}

ChallengeRecord OneTimeCodes::redeem(ChallengeKind kind, const std::string& challengeId,
                                     const std::string& code) {
    auto challenge = challenges_.find(challengeId, kind);
    if (!challenge || challenge->expiresAt <= clock_.nowMs()) {
        if (challenge) {
            challenges_.remove(challengeId);
        }
        throw ApiError(410, code::kOtpExpired, "This code has expired. Ask for a new one.");
    }
    if (!equalInConstantTime(codeHash(challengeId, code), challenge->codeHash)) {
        const int left = challenge->attemptsLeft - 1;
        if (left <= 0) {
            challenges_.remove(challengeId);
        } else {
            challenges_.setAttemptsLeft(challengeId, left);
        }
        throw std::move(ApiError(400, code::kOtpInvalid, "That code is not right.")
                            .detail("attemptsLeft", std::max(left, 0)));
    }
    challenges_.remove(challengeId);
    return *challenge;
}

}  // namespace corvane::service
