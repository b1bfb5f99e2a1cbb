#pragma once
// The host's side of unattended access for one desk's session: admitting an unattended request by
// the policy, the sign-in exchange on the control channel (password or device key, then the
// authenticator code), authorising a signed-in controller, and enrolling the controller of an
// attended session as a trusted device. Owns the running exchanges and their answer timers.
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "session/session_record.h"
#include "unattended/admission.h"
#include "unattended/auth_exchange.h"
#include "unattended/unattended_access.h"

namespace corvane::rtc {
class DataChannel;
}

namespace corvane::unattended {

class UnattendedSettings;

// What the host's unattended access needs of the desk, its session and the service.
struct UnattendedHostPort {
    // The session as this desk sees it.
    std::function<bool()> hosting;
    std::function<bool()> active;
    // The current session's id; none without a session.
    std::function<std::optional<QString>()> sessionId;
    // The session as the service accepted it; none before.
    std::function<const SessionRecord*()> record;
    // The service's session object; none without a session.
    std::function<const nlohmann::ordered_json*()> session;
    std::function<bool()> sessionUnattended;
    // The desk lets the controller in: attended, or signed in, and not ending.
    std::function<bool()> hostAuthorized;
    std::function<QString()> peerName;
    // What this desk offers as host, and whether it offers unattended access at its service.
    std::function<QStringList()> localCapabilities;
    std::function<bool()> advertised;
    // The service refuses this version; the line for a request refused for that reason.
    std::function<bool()> updateRequired;
    std::function<QString(const QString& peer)> updateRefusal;
    // The answer to the request, posted to the service; throws ApiError as the service refuses it.
    std::function<QCoro::Task<>(QString sessionId, nlohmann::ordered_json body)> postConsent;
    // A message to the service over the signalling link.
    std::function<void(const nlohmann::ordered_json&)> sendService;
    // The session's control channel: a message on it, and the channel itself (none before it opened).
    std::function<void(const nlohmann::ordered_json&)> sendControl;
    std::function<rtc::DataChannel*()> controlChannel;
    // The controller can prove a device key; "browser" controllers cannot.
    std::function<bool()> enrolPossible;
    std::function<void()> enrolImpossible;
    // The sign-in transcript of the current connection; none when it cannot be read.
    std::function<QCoro::Task<std::optional<QString>>(QString nonce, QString purpose)> transcript;
    // Authorising a signed-in controller, step by step.
    // The input helper's displays now; none without input support.
    std::function<QCoro::Task<std::optional<nlohmann::ordered_json>>()> displays;
    // Captures that display (none: the first) for the session, without sound.
    std::function<QCoro::Task<>(std::optional<QString> displayId)> capture;
    // Remote input follows the captured display; then the person's consent to control.
    std::function<void()> followControlDisplay;
    std::function<QCoro::Task<bool>()> consentControl;
    // What the host grants, kept with the session; then the session's capabilities narrowed to
    // it (answers the narrowed list).
    std::function<void(const QStringList& grant)> setGrant;
    std::function<QStringList()> narrowToGrant;
    // The captured screen goes to the sender and the host's own picture.
    std::function<void()> showPicture;
    // Tells the service of a narrowed capability set.
    std::function<QCoro::Task<>(QString sessionId, QStringList capabilities)> narrowAtService;
    // The input gate opens under the session's epoch, with or without control.
    std::function<void(bool control)> openInputGate;
    // Sound and the live features follow the authorised session.
    std::function<void()> authorized;
    // Ends the session (display: the line shown instead of the reason's; remote: the service
    // already ended it for the partner).
    std::function<QCoro::Task<>(QString reason, std::optional<QString> display, bool remote)> end;
    // Throws the state error a widening meets while the session is held.
    std::function<void()> refuseWideningWhileHolding;
    // The status line of the desk, and the window minimised for the session's note going.
    std::function<void(const QString&)> showStatus;
    std::function<void()> clearMinimizeNote;
    std::function<void()> windowWanted;
    std::function<void()> changed;
};

class UnattendedHost : public QObject {
    Q_OBJECT
public:
    UnattendedHost(UnattendedSettings& settings, UnattendedHostPort port, QObject* parent = nullptr);

    // A new session: nothing of the last one's exchanges stays.
    void reset();
    // The session ends: its exchanges and timers go (the enrolment status stays readable).
    void sessionEnded();

    // Host: the answer to an unattended request, decided by the policy; refused requests end.
    QCoro::Task<> consent();
    // The control channel opened: the sign-in starts with the challenge.
    void startSignIn(const QString& sessionId);
    // The controller's "auth.response", "auth.code.response" and "auth.unsupported".
    QCoro::Task<> authResponse(nlohmann::ordered_json message, QString sessionId);
    QCoro::Task<> authCode(nlohmann::ordered_json message, QString sessionId);
    void authUnsupported(const nlohmann::ordered_json& message);
    // The controller signed in for this session.
    bool signedIn() const { return hostAuth_ && hostAuth_->authorized; }
    // The grant the controller signed in with ("password" or "device:<id>"); empty when none.
    QString grantKey() const;
    // Ends the running unattended session a change of the settings revokes: every one when all,
    // else the one signed in with the revoked grant.
    QCoro::Task<> endRevoked(bool all, std::optional<QString> revoked);
    // An error answer to this desk's session.authenticated report, not to be shown.
    bool answersAuthenticated(const nlohmann::ordered_json& message);

    // Host: trusting the controller of the running attended session.
    bool canEnroll() const;
    // The controller's device is being trusted: its key is being proved or its capabilities chosen.
    bool enrollInProgress() const;
    // The controller of this session uses a device this desk trusts already.
    bool peerTrusted() const;
    QCoro::Task<> startEnroll();
    void cancelEnroll();
    QCoro::Task<> confirmEnroll(QStringList capabilities);
    const EnrollCandidate* enrollCandidate() const { return enrollCandidate_ ? &*enrollCandidate_ : nullptr; }
    QString enrollStatus() const { return enrollStatus_; }
    // The person chose after the device to trust had gone (the session ended or the enrolment was
    // dropped): nothing is stored, and the status says so.
    void enrollOutlived();
    // Turning access off drops a device being trusted.
    void dropEnrollment();

    // How long a refusal is given to cross to the controller before the session ends.
    static constexpr int kRefusalCrossingMs = 800;

private:
    bool isCurrent(const QString& id) const;
    void armAuthTimer(const QString& sessionId, int seconds);
    void authTimedOut();
    void enrollTimedOut();
    void sendAuthResult(HostAuthSession& exchange, const AuthOutcome& outcome);
    QCoro::Task<bool> letRefusalReachController();
    QCoro::Task<> enrollAnswered(std::shared_ptr<HostAuthSession> exchange,
                                 std::optional<AuthOutcome> outcome, std::exception_ptr failure);
    QCoro::Task<> finishSignIn(std::shared_ptr<HostAuthSession> exchange,
                               std::shared_ptr<AuthOutcome> outcome, QString sessionId);

    UnattendedSettings& settings_;
    UnattendedHostPort port_;
    std::optional<UnattendedDecision> decision_;
    std::shared_ptr<HostAuthSession> hostAuth_;
    QTimer authTimer_;
    QString authTimerSession_;
    std::shared_ptr<HostAuthSession> enrollAuth_;
    std::optional<EnrollCandidate> enrollCandidate_;
    QTimer enrollTimer_;
    QString enrollStatus_;
    QHash<QString, QDateTime> authenticatedSent_;
};

}  // namespace corvane::unattended
