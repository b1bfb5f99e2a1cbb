#pragma once
// The controller's side of an unattended sign-in and of a host's enrolment request: which
// challenges it takes, what it answers, and what it shows for each verdict. The desk client feeds
// it the control messages and sends what it returns.
#include <optional>

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

class DeviceIdentity;

enum class ControllerAuthState {
    None,
    Pending,
    Authenticating,
    PasswordRequired,
    CodeRequired,
    Authenticated,
    Failed,
    LockedOut,
    Unsupported
};

struct Challenge {
    QString nonce;
    QString purpose;  // "unattended" or "enroll"
    QStringList methods;
};

struct EnrollRequest {
    QString sessionId;
    QString nonce;
    QString hostName;
    QString fingerprint;  // this device's own, for the person to compare
};

// The device-key "auth.response": the transcript signed with this device's key; "factors" only for
// an unattended sign-in.
nlohmann::ordered_json deviceKeyResponse(const DeviceIdentity& identity, const QString& nonce,
                                         const QString& transcript, const QString& purpose);

// The longest lock-out a host's verdict can put on asking it again.
inline constexpr int kMaxToldLockSeconds = 900;

class ControllerSignIn {
public:
    ControllerAuthState state = ControllerAuthState::None;
    QString status;  // the sign-in status line
    std::optional<QString> authNonce;
    std::optional<QString> passwordNonce;
    std::optional<QDateTime> passwordDeadline;
    std::optional<QString> codeNonce;
    std::optional<QDateTime> codeDeadline;
    bool codeSent = false;
    QSet<QString> seenChallenges;
    std::optional<EnrollRequest> enrollRequest;
    std::optional<QString> enrollNonce;
    QString trustNotice;

    // A new session of this client was requested.
    void request();
    // A new session arrived (before it is stored); `ownUnattended`: it is this client's own
    // unattended request.
    void newSession(bool ownUnattended);
    // The session ended; `reason` is its end reason. Returns the sign-in's own line for this end
    // when the sign-in failed, was locked out or found no usable method: it tells more than the
    // reason's label (how many attempts are left, how long the lock lasts).
    std::optional<QString> sessionEnded(const QString& reason);

    // A well-formed challenge not seen before (and now remembered); none otherwise.
    std::optional<Challenge> takeChallenge(const nlohmann::ordered_json& message);

    // Whether an unattended challenge should be answered with the device key (the caller then
    // builds the signed response); false also when it will be refused.
    bool wantsKey(const Challenge& challenge, bool sessionUnattended, bool requestedUnattended) const;
    // The answer to an unattended challenge, if any: `keyResponse` is the signed device-key
    // response when one could be made.
    std::optional<nlohmann::ordered_json> unattendedChallenge(
        const Challenge& challenge, bool sessionUnattended, bool requestedUnattended,
        std::optional<nlohmann::ordered_json> keyResponse, const QDateTime& now);

    // Throws StateError for a password that was not asked for, is empty or is too long.
    nlohmann::ordered_json submitPassword(const QString& password);
    // Takes an "auth.code"; false when it is ignored.
    bool codeRequest(const nlohmann::ordered_json& message, const QDateTime& now);
    // Throws StateError for a code that was not asked for or is not six digits.
    nlohmann::ordered_json submitCode(const QString& code);

    struct Verdict {
        bool taken = false;
        bool authenticated = false;
        bool enrollment = false;
        // For "locked_out": how long to wait before asking this host again (at most 900 s).
        std::optional<int> lockSeconds;
    };
    // An "auth.result"; `peer` names the host in the trust notice.
    Verdict result(const nlohmann::ordered_json& message, const QString& peer);

    // An enrolment challenge: the request to show, or the "auth.unsupported" to send at once.
    std::optional<nlohmann::ordered_json> enrollChallenge(const Challenge& challenge, bool sessionUnattended,
                                                          const std::optional<QString>& sessionId,
                                                          const DeviceIdentity* identity,
                                                          const QString& hostName);
    // The person's answer: `keyResponse` is the signed response when accepted and one could be
    // made. Returns what to send; none when there was no request for this session.
    std::optional<nlohmann::ordered_json> answerEnroll(bool accept, const QString& currentSessionId,
                                                       std::optional<nlohmann::ordered_json> keyResponse);
};

}  // namespace corvane::unattended
