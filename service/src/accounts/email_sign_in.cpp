#include "accounts/email_sign_in.h"

#include <QString>

#include "protocol/body_reader.h"
#include "protocol/text_rules.h"
#include "util/secrets.h"
#include "util/totp.h"

namespace corvane::service {

namespace {

constexpr std::string_view kRecoveryAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
constexpr int kRecoveryCodes = 10;
constexpr int kRecoveryCodeLength = 10;
constexpr int kTwoStepSecretBytes = 20;

ApiError rateLimited(const char* cause, qint64 retryAfterMs, const std::string& message) {
    return std::move(
        ApiError(429, code::kRateLimited, message).cause(cause).retryAfter(retryAfterSeconds(retryAfterMs)));
}

// Blanks and "-" removed, upper case: how a typed two-step code is compared.
std::string normalizedTwoStepCode(const std::string& code) {
    std::string out;
    for (char c : code) {
        if (c != ' ' && c != '-' && c != '\t') {
            out.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
        }
    }
    return out;
}

bool isSixDigits(const std::string& code) {
    return code.size() == 6 &&
           std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isRecoveryCode(const std::string& code) {
    return code.size() == kRecoveryCodeLength && std::all_of(code.begin(), code.end(), [](char c) {
               return kRecoveryAlphabet.find(c) != std::string_view::npos;
           });
}

std::string recoveryHash(const std::string& accountId, const std::string& code) {
    return sha256(accountId + ":" + code);
}

std::string newRecoveryCode() {
    std::string code;
    while (code.size() < kRecoveryCodeLength) {
        for (unsigned char byte : randomBytes(kRecoveryCodeLength)) {
            // 31 symbols: bytes below 248 (8 * 31) keep every symbol equally likely.
            if (byte < 248 && code.size() < kRecoveryCodeLength) {
                code.push_back(kRecoveryAlphabet[byte % kRecoveryAlphabet.size()]);
            }
        }
    }
    return code;
}

}  // namespace

void EmailSignIn::requireAccounts() const {
    if (config_.accounts == AccountsMode::Off) {
        throw ApiError(404, code::kNotFound, "Accounts are off on this service");
    }
}

Json EmailSignIn::start(const Json& body, const std::string& remoteAddress) {
    requireAccounts();
    const std::string email = normalizeEmail(BodyReader(body).text("email", 320));
    if (!validEmail(email)) {
        throw ApiError(400, code::kInvalidEmail, "Enter a valid email address.");
    }
    const qint64 now = clock_.nowMs();
    if (auto v = limits_.resendPerEmail.peek(email, now); !v.allowed) {
        throw rateLimited("otp_resend", v.retryAfterMs, "A code was sent a moment ago.");
    }
    if (auto v = limits_.codesPerEmail.peek(email, now); !v.allowed) {
        throw rateLimited("otp_hourly", v.retryAfterMs, "Too many codes were sent to this email address.");
    }
    if (auto v = limits_.codesPerAddress.peek(remoteAddress, now); !v.allowed) {
        throw rateLimited("otp_address", v.retryAfterMs,
                          "Too many sign-in codes were asked for from your network.");
    }
    const std::string challengeId = codes_.issue(ChallengeKind::SignIn, email, std::nullopt, "sign_in");
    limits_.resendPerEmail.record(email, now);
    limits_.codesPerEmail.record(email, now);
    limits_.codesPerAddress.record(remoteAddress, now);
    return {{"challengeId", challengeId}, {"resendAfterSeconds", config_.limits.resendWaitMs / 1000}};
}

Json EmailSignIn::verify(const Json& body) {
    requireAccounts();
    const BodyReader fields(body);
    const std::string challengeId = fields.text("challengeId", 64);
    const std::string code = trimmed(fields.text("code", 32));
    fields.optionalText("client", 16);
    const ChallengeRecord challenge = codes_.redeem(ChallengeKind::SignIn, challengeId, code);
    const AccountRecord account = accountFor(challenge.email);
    if (account.twoStepSecret.empty()) {
        return signedIn(account);
    }
    ChallengeRecord step;
    step.id = base64Url(randomBytes(18));
    step.kind = ChallengeKind::TwoStep;
    step.email = account.email;
    step.accountId = account.id;
    step.expiresAt = clock_.nowMs() + config_.limits.twoStepTtlMs;
    step.attemptsLeft = config_.limits.twoStepAttempts;
    challenges_.insert(step);
    throw std::move(ApiError(401, code::kTwoStepRequired, "Enter the code from your authenticator app.")
                        .detail("challengeId", step.id));
}

Json EmailSignIn::verifyTwoStep(const Json& body) {
    requireAccounts();
    const BodyReader fields(body);
    const std::string challengeId = fields.text("challengeId", 64);
    const std::string code = normalizedTwoStepCode(fields.text("code", 32));
    auto challenge = challenges_.find(challengeId, ChallengeKind::TwoStep);
    auto account = challenge && challenge->accountId ? accounts_.byId(*challenge->accountId) : std::nullopt;
    const qint64 now = clock_.nowMs();
    if (!challenge || !account || challenge->expiresAt <= now) {
        if (challenge) {
            challenges_.remove(challengeId);
        }
        throw ApiError(410, code::kTwoStepExpired,
                       "This sign-in has expired. Start again with a new email code.");
    }
    if (auto v = limits_.twoStepFailures.peek(account->id, now); !v.allowed) {
        throw rateLimited("two_step_locked", v.retryAfterMs, "Too many wrong codes.");
    }
    if (twoStepCodeMatches(*account, code)) {
        challenges_.remove(challengeId);
        return signedIn(*account);
    }
    limits_.twoStepFailures.record(account->id, now);
    const int left = challenge->attemptsLeft - 1;
    if (left <= 0) {
        challenges_.remove(challengeId);
    } else {
        challenges_.setAttemptsLeft(challengeId, left);
    }
    throw std::move(ApiError(400, code::kTwoStepInvalid, "That code is not right.")
                        .detail("attemptsLeft", std::max(left, 0)));
}

bool EmailSignIn::twoStepCodeMatches(AccountRecord& account, const std::string& code) {
    if (isSixDigits(code)) {
        auto step = matchTotp(account.twoStepSecret, code, clock_.nowMs() / 1000, account.twoStepLastStep);
        if (step) {
            accounts_.setTwoStepLastStep(account.id, *step);
        }
        return step.has_value();
    }
    return isRecoveryCode(code) && accounts_.useRecoveryCode(account.id, recoveryHash(account.id, code));
}

AccountRecord EmailSignIn::accountFor(const std::string& email) {
    if (auto existing = accounts_.byEmail(email)) {
        return *existing;
    }
    AccountRecord account{newUuid(), email, clock_.nowMs(), {}, 0};
    accounts_.insert(account);
    return account;
}

Json EmailSignIn::signedIn(const AccountRecord& account) {
    const std::string tokenId = newUuid();
    const IssuedCredential credential = issueCredential(tokenId);
    accounts_.insertToken({tokenId, account.id, credential.hash}, clock_.nowMs());
    return {{"accountToken", credential.text},
            {"account", {{"accountId", account.id}, {"email", account.email}}}};
}

TwoStepSetup EmailSignIn::enableTwoStep(const std::string& email) {
    const AccountRecord account = accountFor(normalizeEmail(email));
    TwoStepSetup setup;
    const std::string secret = randomBytes(kTwoStepSecretBytes);
    std::vector<std::string> hashes;
    for (int i = 0; i < kRecoveryCodes; ++i) {
        setup.recoveryCodes.push_back(newRecoveryCode());
        hashes.push_back(recoveryHash(account.id, setup.recoveryCodes.back()));
    }
    accounts_.setTwoStep(account.id, secret, hashes);
    setup.secret = secret;
    setup.secretBase32 = base32(secret);
    return setup;
}

}  // namespace corvane::service
