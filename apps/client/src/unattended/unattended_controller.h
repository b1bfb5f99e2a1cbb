#pragma once
// The controller's side of unattended access: answering the host's challenge with this device's
// key or the password and code the person types, following the host's verdict, and answering a
// host's enrolment request.
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "unattended/controller_sign_in.h"
#include "unattended/device_identity.h"

namespace corvane::unattended {

// What the controller's sign-in needs of the desk and its session.
struct UnattendedControllerPort {
    // The current session's id; none without a session.
    std::function<std::optional<QString>()> sessionId;
    // The id of the session as the service accepted it; none before.
    std::function<std::optional<QString>()> acceptedId;
    std::function<bool()> hosting;
    std::function<bool()> sessionUnattended;
    // This desk asked for an unattended session.
    std::function<bool()> requestedUnattended;
    std::function<QString()> peerName;
    std::function<const DeviceIdentity*()> identity;
    // The sign-in transcript of the current connection; none when it cannot be read.
    std::function<QCoro::Task<std::optional<QString>>(QString nonce, QString purpose)> transcript;
    // Sends on the session's control channel.
    std::function<void(const nlohmann::ordered_json&)> send;
    // The desk's status line.
    std::function<void(const QString&)> showStatus;
    // The host let this desk in.
    std::function<void()> signedIn;
    // The host locked this desk out for that many seconds.
    std::function<void(int seconds)> lockedOut;
    std::function<void()> changed;
};

class UnattendedController : public QObject {
    Q_OBJECT
public:
    explicit UnattendedController(UnattendedControllerPort port, QObject* parent = nullptr);

    // This desk asked for an unattended session.
    void requested() { signIn_.request(); }
    void newSession(bool ownUnattendedRequest) { signIn_.newSession(ownUnattendedRequest); }
    // The sign-in's line for this end, when it has one (see ControllerSignIn::sessionEnded).
    std::optional<QString> sessionEnded(const QString& reason) { return signIn_.sessionEnded(reason); }

    // The host's "auth.challenge", "auth.code_request" and "auth.result".
    QCoro::Task<> challenge(nlohmann::ordered_json message);
    void codeRequest(const nlohmann::ordered_json& message);
    void result(const nlohmann::ordered_json& message);
    // The person's answers; StateError for one that was not asked for or cannot be sent.
    void submitPassword(const QString& password);
    void submitCode(const QString& code);
    QCoro::Task<> answerEnroll(bool accept);

    ControllerAuthState state() const { return signIn_.state; }
    QString status() const { return signIn_.status; }
    bool passwordRequested() const;
    bool codeRequested() const;
    // Until when the host waits for the password or the code; none when it did not say.
    std::optional<QDateTime> passwordDeadline() const { return signIn_.passwordDeadline; }
    std::optional<QDateTime> codeDeadline() const { return signIn_.codeDeadline; }
    const EnrollRequest* enrollRequest() const {
        return signIn_.enrollRequest ? &*signIn_.enrollRequest : nullptr;
    }
    QString trustNotice() const { return signIn_.trustNotice; }

private:
    // The key's answer to a challenge, signed over this connection; none when it cannot be made.
    QCoro::Task<std::optional<nlohmann::ordered_json>> keyResponse(DeviceIdentity signer, QString nonce,
                                                                   QString purpose);

    UnattendedControllerPort port_;
    ControllerSignIn signIn_;
};

}  // namespace corvane::unattended
