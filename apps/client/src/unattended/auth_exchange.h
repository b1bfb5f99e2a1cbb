#pragma once
// One challenge of the host and what became of it, the outcome of a verification, and the messages
// of the sign-in exchange on the control channel.
#include <optional>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

struct AuthOutcome {
    bool ok = false;
    std::optional<QString> reason;
    std::optional<QString> key;  // "device:<id>", "password:<id>" or "enroll:<id>"
    std::optional<QString> publicKey;
    std::optional<int> retryAfterSeconds;
    std::optional<int> remaining;
    QStringList capabilities;

    static AuthOutcome failure(const QString& reason) { return {false, reason}; }
    static AuthOutcome lockedOut(int seconds) {
        return {false, QStringLiteral("locked_out"), {}, {}, seconds};
    }
    // The "auth.result": the key, public key and capabilities are never sent.
    nlohmann::ordered_json message(const QString& nonce) const;
};

class HostAuthSession {
public:
    HostAuthSession(QString controllerDeviceId, const QStringList& methods, QString purpose,
                    QString sessionId, const QDateTime& now, QString controllerName = QString());

    const QString sessionId;
    const QString controllerDeviceId;
    const QString purpose;  // "unattended" or "enroll"
    const QString nonce;
    const QString controllerName;
    const QStringList methods;
    const QDateTime deadline;  // creation + 30 s

    bool answered = false;
    bool authorized = false;
    bool resultSent = false;
    std::optional<QString> grantKey;
    bool codeRequested = false;
    bool codeAnswered = false;
    std::optional<AuthOutcome> pending;
    std::optional<QDateTime> codeDeadline;

    nlohmann::ordered_json challenge() const;
    nlohmann::ordered_json codeRequest() const;
    bool expired(const QDateTime& now) const { return now >= deadline; }
};

inline constexpr int kAnswerSeconds = 30;
inline constexpr int kCodeSeconds = 60;

// "auth.unsupported"; throws std::invalid_argument "Unknown reason" for a reason other than
// "browser", "declined", "unavailable" and "not_requested".
nlohmann::ordered_json authUnsupported(const QString& nonce, const QString& reason);
// The response's "factors" is a list holding "totp".
bool offersCodeFactor(const nlohmann::ordered_json& response);

}  // namespace corvane::unattended
