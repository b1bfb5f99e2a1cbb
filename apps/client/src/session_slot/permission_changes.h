#pragma once
// Capability changes during a live session: the host narrows at once and tells the controller,
// the service raises the epoch and sends the new set to both desks, and a set the service missed
// while the link was down is posted again. The session's set itself is the slot's; the rest of
// the client is reached through the port.
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

class SessionSlot;

// What the desk client provides.
struct PermissionPort {
    using Json = nlohmann::ordered_json;

    // A POST to the service on this desk's credentials.
    std::function<QCoro::Task<Json>(QString path, Json body)> post;
    // The session is held through a short loss of the service.
    std::function<bool()> held;
    // Host: attended, or admitted by unattended sign-in, and not ending.
    std::function<bool()> hostAuthorized;
    // Controller: an unattended session whose sign-in has not succeeded.
    std::function<bool()> awaitingAuth;
    // What this desk can offer as host.
    std::function<QStringList()> localCapabilities;
    // Keyboard and mouse, and the computer's sound, have flows of their own.
    std::function<QCoro::Task<>(bool on)> setControl;
    std::function<QCoro::Task<>(bool on)> setAudio;
    // Puts a message on the control channel; false when it could not.
    std::function<bool(const Json&)> sendControl;
    // The set changed: the input gate and queue, the live features and the sound follow it.
    std::function<void()> followSet;
    // The input helper follows the session's grant.
    std::function<void()> followHelperGrant;
    std::function<void(const QString&)> notify;
    std::function<void()> changed;
};

class PermissionChanges : public QObject {
public:
    using Json = nlohmann::ordered_json;

    PermissionChanges(SessionSlot& slot, PermissionPort port);

    // Host: turns one capability of the running session on or off (a session id other than the
    // current one does nothing).
    QCoro::Task<> setPermission(QString capability, bool on, std::optional<QString> sessionId);
    // Tells the service the host's new set; a narrowing the service could not hear of now (held,
    // or a passing network failure) is kept for the next sync.
    QCoro::Task<> postPermissions(QString id, QStringList capabilities, bool narrowing);
    // The session's own grant of "audio.listen" (on) or its withdrawal, asked of the service; a
    // withdrawal is silent at once.
    QCoro::Task<> grantAudio(QString id, bool on);
    // Host: drops capabilities at once and tells the controller with a "permission" hint.
    void narrowLocally(const QStringList& removed);
    // The service's new set for the session.
    void applyPermissions(const Json& message);
    // Controller: the host's "permission" hint.
    void receivePermissionHint(const Json& message);
    // Host: posts the session's set again after the service missed a change.
    QCoro::Task<> syncPermissions();
    // Throws the state error that every widening meets while the session is held.
    void refuseWideningWhileHolding() const;

private:
    void afterNarrowing(const QStringList& previous, bool notice);

    SessionSlot& slot_;
    PermissionPort port_;
};

}  // namespace corvane
