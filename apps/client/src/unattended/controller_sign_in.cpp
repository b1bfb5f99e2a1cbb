#include "unattended/controller_sign_in.h"

#include <cmath>

#include "core/errors.h"
#include "unattended/auth_exchange.h"
#include "unattended/auth_texts.h"
#include "unattended/device_identity.h"
#include "unattended/encoding.h"
#include "unattended/password_hash.h"
#include "wire/desk_ids.h"

namespace corvane::unattended {

using Json = nlohmann::ordered_json;
using S = ControllerAuthState;

namespace {

std::optional<QString> stringField(const Json& message, const char* key) {
    const auto it = message.find(key);
    if (it == message.end() || !it->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

Json deviceKeyResponse(const DeviceIdentity& identity, const QString& nonce, const QString& transcript,
                       const QString& purpose) {
    Json response{{"v", 1},
                  {"type", "auth.response"},
                  {"nonce", nonce.toStdString()},
                  {"method", "device-key"},
                  {"publicKey", identity.publicKeyBase64().toStdString()},
                  {"signature", identity.sign(transcript).toStdString()}};
    if (purpose == QLatin1String("unattended")) {
        response["factors"] = Json::array({"totp"});
    }
    return response;
}

void ControllerSignIn::request() {
    state = S::None;
    status.clear();
    trustNotice.clear();
}

void ControllerSignIn::newSession(bool ownUnattended) {
    authNonce.reset();
    passwordNonce.reset();
    passwordDeadline.reset();
    codeNonce.reset();
    codeDeadline.reset();
    codeSent = false;
    seenChallenges.clear();
    enrollRequest.reset();
    enrollNonce.reset();
    status.clear();
    trustNotice.clear();
    if (ownUnattended) {
        state = S::Pending;
    }
}

std::optional<QString> ControllerSignIn::sessionEnded(const QString& reason) {
    const bool signingIn = state == S::Pending || state == S::PasswordRequired || state == S::CodeRequired ||
                           state == S::Authenticating;
    if (signingIn && reason == QLatin1String("authentication_failed")) {
        state = S::Failed;
        status = QStringLiteral("Unattended authentication failed");
    } else if (state != S::Failed && state != S::LockedOut && state != S::Unsupported) {
        state = S::None;
    }
    passwordNonce.reset();
    passwordDeadline.reset();
    codeNonce.reset();
    codeDeadline.reset();
    codeSent = false;
    enrollRequest.reset();
    enrollNonce.reset();
    if (state == S::Failed || state == S::LockedOut || state == S::Unsupported) {
        return status;
    }
    return std::nullopt;
}

std::optional<Challenge> ControllerSignIn::takeChallenge(const Json& message) {
    const std::optional<QString> nonce = stringField(message, "nonce");
    const std::optional<QString> purpose = stringField(message, "purpose");
    const auto methods = message.find("methods");
    if (!nonce || !decodeBase64Url(*nonce, 32) || methods == message.end() || !methods->is_array() ||
        !purpose || (*purpose != QLatin1String("unattended") && *purpose != QLatin1String("enroll"))) {
        return std::nullopt;
    }
    if (seenChallenges.contains(*nonce)) {
        return std::nullopt;
    }
    seenChallenges.insert(*nonce);
    Challenge challenge{*nonce, *purpose, {}};
    for (const Json& method : *methods) {
        if (method.is_string()) {
            challenge.methods << QString::fromStdString(method.get<std::string>());
        }
    }
    return challenge;
}

bool ControllerSignIn::wantsKey(const Challenge& challenge, bool sessionUnattended,
                                bool requestedUnattended) const {
    return sessionUnattended && requestedUnattended && state == S::Pending &&
           challenge.methods.contains(QStringLiteral("device-key"));
}

std::optional<Json> ControllerSignIn::unattendedChallenge(const Challenge& challenge, bool sessionUnattended,
                                                          bool requestedUnattended,
                                                          std::optional<Json> keyResponse,
                                                          const QDateTime& now) {
    if (!sessionUnattended || !requestedUnattended) {
        return authUnsupported(challenge.nonce, QStringLiteral("not_requested"));
    }
    if (state != S::Pending) {
        return authUnsupported(challenge.nonce, QStringLiteral("unavailable"));
    }
    authNonce = challenge.nonce;
    if (challenge.methods.contains(QStringLiteral("device-key")) && keyResponse) {
        state = S::Authenticating;
        status = QStringLiteral("Proving this device's identity to the host…");
        return keyResponse;
    }
    if (challenge.methods.contains(QStringLiteral("password"))) {
        passwordNonce = challenge.nonce;
        state = S::PasswordRequired;
        passwordDeadline = now.addSecs(kAnswerSeconds);
        status = QStringLiteral("The host asks for its unattended access password");
        return std::nullopt;
    }
    state = S::Unsupported;
    status = QStringLiteral("The host offered no method this device can use");
    return authUnsupported(challenge.nonce, QStringLiteral("unavailable"));
}

Json ControllerSignIn::submitPassword(const QString& password) {
    if (!passwordNonce || state != S::PasswordRequired) {
        throw StateError(QStringLiteral("No password has been requested by the host"));
    }
    if (password.isEmpty()) {
        throw StateError(QStringLiteral("Enter the password"));
    }
    if (password.size() > kMaxPasswordUnits) {
        throw StateError(QStringLiteral("That password is longer than any host accepts"));
    }
    const Json response{{"v", 1},
                        {"type", "auth.response"},
                        {"nonce", passwordNonce->toStdString()},
                        {"method", "password"},
                        {"password", password.toStdString()},
                        {"factors", Json::array({"totp"})}};
    passwordNonce.reset();
    passwordDeadline.reset();
    state = S::Authenticating;
    status = QStringLiteral("Checking the password…");
    return response;
}

bool ControllerSignIn::codeRequest(const Json& message, const QDateTime& now) {
    const auto digits = message.find("digits");
    if (!authNonce || stringField(message, "nonce") != authNonce || state != S::Authenticating || codeSent ||
        digits == message.end() || !digits->is_number_integer() || *digits != 6) {
        return false;
    }
    int lifetime = kCodeSeconds;
    const auto expires = message.find("expiresInSeconds");
    if (expires != message.end() && expires->is_number_integer() && *expires >= 1 && *expires <= 300) {
        lifetime = expires->get<int>();
    }
    codeNonce = authNonce;
    codeDeadline = now.addSecs(lifetime);
    state = S::CodeRequired;
    status = QStringLiteral("Enter the 6-digit code from the authenticator app for this desk.");
    return true;
}

Json ControllerSignIn::submitCode(const QString& code) {
    if (!codeNonce || state != S::CodeRequired) {
        throw StateError(QStringLiteral("No code has been requested by the host"));
    }
    const std::optional<QString> digits = normalizeCode(code);
    if (!digits) {
        throw StateError(QStringLiteral("Enter the 6 digits of the code"));
    }
    const Json response{{"v", 1},
                        {"type", "auth.code.response"},
                        {"nonce", codeNonce->toStdString()},
                        {"code", digits->toStdString()}};
    codeNonce.reset();
    codeDeadline.reset();
    codeSent = true;
    state = S::Authenticating;
    status = QStringLiteral("Checking the code…");
    return response;
}

ControllerSignIn::Verdict ControllerSignIn::result(const Json& message, const QString& peer) {
    const std::optional<QString> nonce = stringField(message, "nonce");
    if (!nonce) {
        return {};
    }
    const bool ok = message.value("ok", Json()) == true;
    if (enrollNonce && *nonce == *enrollNonce) {
        enrollNonce.reset();
        trustNotice = ok ? peer + QStringLiteral(" now trusts this device for unattended access.")
                         : peer + QStringLiteral(" did not add this device as trusted.");
        return {true, false, true, std::nullopt};
    }
    if (!authNonce || *nonce != *authNonce) {
        return {};
    }
    if (ok) {
        if (state != S::Authenticating) {
            return {};
        }
        state = S::Authenticated;
        status.clear();
        return {true, true, false, std::nullopt};
    }
    const QString reason = stringField(message, "reason").value_or(QString());
    const bool passwordStage = reason == QLatin1String("timeout") && state == S::PasswordRequired;
    const bool codeStage = state == S::CodeRequired || codeSent;
    const bool lockedOut = reason == QLatin1String("locked_out");
    state = lockedOut ? S::LockedOut : S::Failed;
    const auto retry = message.find("retryAfterSeconds");
    std::optional<int> lockSeconds;
    if (lockedOut) {
        lockSeconds = kMaxToldLockSeconds;
        if (retry != message.end() && retry->is_number() && retry->get<double>() > 0) {
            lockSeconds =
                static_cast<int>(std::min<double>(std::ceil(retry->get<double>()), kMaxToldLockSeconds));
        }
    }
    const auto remaining = message.find("remaining");
    const bool countLeft = remaining != message.end() && remaining->is_number_integer() && *remaining >= 0;
    if (passwordStage) {
        status = QStringLiteral("Sign-in timed out: no password reached the host within 30 seconds.");
    } else if (codeStage && reason == QLatin1String("timeout")) {
        status = QStringLiteral("Sign-in timed out: no code reached the host within 60 seconds.");
    } else if (codeStage && reason == QLatin1String("bad_credentials")) {
        status = countLeft ? wrongCodeMessage(remaining->get<int>())
                           : QStringLiteral("Authentication failed: the code was not accepted.");
    } else if (reason == QLatin1String("bad_credentials") && countLeft) {
        status = wrongPasswordMessage(remaining->get<int>());
    } else {
        std::optional<int> seconds;
        if (retry != message.end() && retry->is_number_integer()) {
            seconds =
                static_cast<int>(std::min<std::int64_t>(retry->get<std::int64_t>(), kMaxToldLockSeconds));
        }
        status = describeAuthFailure(reason, seconds);
    }
    passwordNonce.reset();
    passwordDeadline.reset();
    codeNonce.reset();
    codeDeadline.reset();
    return {true, false, false, lockSeconds};
}

std::optional<Json> ControllerSignIn::enrollChallenge(const Challenge& challenge, bool sessionUnattended,
                                                      const std::optional<QString>& sessionId,
                                                      const DeviceIdentity* identity,
                                                      const QString& hostName) {
    if (sessionUnattended || !sessionId || identity == nullptr || enrollRequest ||
        !challenge.methods.contains(QStringLiteral("device-key"))) {
        return authUnsupported(challenge.nonce, QStringLiteral("unavailable"));
    }
    enrollRequest = EnrollRequest{*sessionId, challenge.nonce, hostName, identity->fingerprint()};
    return std::nullopt;
}

std::optional<Json> ControllerSignIn::answerEnroll(bool accept, const QString& currentSessionId,
                                                   std::optional<Json> keyResponse) {
    if (!enrollRequest) {
        return std::nullopt;
    }
    const EnrollRequest request = *enrollRequest;
    enrollRequest.reset();
    if (request.sessionId != currentSessionId) {
        return std::nullopt;
    }
    if (accept && keyResponse) {
        enrollNonce = request.nonce;
        trustNotice = request.hostName + QStringLiteral(" is adding this device as trusted. Fingerprint ") +
                      request.fingerprint;
        return keyResponse;
    }
    trustNotice = accept ? QStringLiteral("This device could not prove its key to ") + request.hostName + "."
                         : QStringLiteral("You declined to let ") + request.hostName + " trust this device.";
    return authUnsupported(request.nonce,
                           accept ? QStringLiteral("unavailable") : QStringLiteral("declined"));
}

}  // namespace corvane::unattended
