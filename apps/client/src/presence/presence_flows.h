#pragma once
// The flows of a desk's presence at the service: connecting (the settings, the account and the
// registration before the socket opens), what a failed connect leaves for the person, the ways the
// link ends (a loss, the person going offline, this desk going online elsewhere) and the service's
// answers about the link itself. The hub runs them for its tabs: a tab is told when the hub's link
// came back or was lost, and decides for its own session. The sessions, the account and the rest
// of the client are reached through the port.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "presence/desk_identity.h"
#include "presence/signaling_link.h"
#include "session/peer_disconnect.h"

namespace corvane {

class PresenceFlows;

struct PresenceFlowsPort {
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    std::function<milliseconds()> now;
    std::function<void()> changed;
    std::function<void(const QString&)> setError;
    std::function<void(const QString& key, const QVariant& value)> setPreference;
    // What the client sends about itself when it authenticates.
    std::function<Json()> clientInfo;

    // The hub's flows (these ones for the hub itself), and those of the hub's tabs (none for a tab).
    std::function<PresenceFlows&()> hub;
    std::function<QList<PresenceFlows*>()> tabs;
    // Server messages of this client are still being handled.
    std::function<bool()> eventsBusy;
    // A tab takes the hub's identity and what the service told the hub.
    std::function<void()> adoptHub;

    // The account: whether sign-in blocks the link, waiting for it, and the steps before a connect.
    std::function<bool()> signInBlocking;
    std::function<void()> waitForSignIn;
    std::function<void()> resumeAfterSignIn;
    std::function<void(bool disconnectNow)> signInRequired;
    std::function<QCoro::Task<>()> loadStoredAccount;
    std::function<QCoro::Task<>()> loadAuthConfig;
    // Accounts are on and the person signed in; binding this desk to the account (never fails).
    std::function<bool()> signedIn;
    std::function<void()> bindAccount;
    // This desk offers unattended access at the current service, and the record that it does.
    std::function<bool()> advertiseUnattended;
    std::function<void(bool)> setAdvertised;
    // The service blocked this desk (the text to show).
    std::function<void(const QString&)> blocked;
    std::function<bool()> registrationStale;
    std::function<QCoro::Task<>()> reRegister;

    // This client's session slot and its hold.
    std::function<bool()> hasSession;
    std::function<bool()> pending;
    std::function<bool()> ending;
    std::function<bool()> host;
    std::function<QString()> ownStopCode;
    std::function<QCoro::Task<>(QString reason)> end;
    // No session, but a request or the capture of one may be under way: it ends, the service
    // having ended it already, and the line shows message.
    std::function<QCoro::Task<>(QString message)> endUnderWay;
    std::function<std::optional<QString>()> heldSessionId;
    std::function<bool(std::optional<int> code)> canHold;
    std::function<void(std::optional<int> code)> startHold;
    std::function<QString()> holdingDisplay;
    std::function<QCoro::Task<>()> endHeld;
    // Settles the hold with the service's answer for it; true when the session carries on.
    std::function<QCoro::Task<bool>(std::optional<Json> answer)> finishHold;
    // A session of this client keeps its heartbeat and watchdog running.
    std::function<bool()> liveTimers;
    std::function<bool()> peerInterrupted;
    std::function<QCoro::Task<>()> retryPendingEndReport;
    // Host: the permissions the service has not heard of yet are sent again.
    std::function<bool()> permissionsUnsynced;
    std::function<QCoro::Task<>()> syncPermissions;
    // A request still waiting for its echo will not hear it.
    std::function<void()> requestEchoLost;
    std::function<std::optional<PeerDisconnect>()> takeRecentPeerDisconnect;
    std::function<QString()> hostNotice;
    std::function<void(const QString&)> setHostNotice;
    std::function<void(const QString&)> setEndReason;
    // The running session's id, empty without one.
    std::function<QString()> sessionId;
    std::function<bool(const Json& error)> answersAuthenticated;

    // What the service tells along with "authenticated": the update advice, the announcement, the
    // missed requests, wake-on-LAN; then the lists are fetched.
    std::function<void(const Json& hint)> updateHint;
    std::function<void(const Json* announcement)> announcement;
    std::function<void(const Json& missed)> missed;
    std::function<QCoro::Task<>(const Json& message)> wakeAuthenticated;
    std::function<void()> wakeOffline;
    std::function<QCoro::Task<>()> refresh;
};

class PresenceFlows : public QObject {
public:
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    PresenceFlows(SignalingLink& link, DeskIdentity& identity, PresenceFlowsPort port);

    QCoro::Task<> connect(bool automatic);
    QCoro::Task<> disconnect(QString message, bool retry, std::optional<int> code);
    QCoro::Task<> goOffline(bool remember);
    // The socket of that attempt closed with the service's code and reason.
    QCoro::Task<> socketClosed(int attempt, int code, QString reason);
    // The service's "authenticated"; false when its handling ends without notice.
    QCoro::Task<bool> authenticated(const Json& message);
    // The service's "error"; false when it is answered elsewhere or needs no notice.
    QCoro::Task<bool> serviceError(Json message);
    // Handling a server message failed.
    void eventFailed(std::exception_ptr failure, const Json& message);

    // A tab: the hub's link authenticated again, or was lost (may the session be held, was the
    // link online, when the service was last heard).
    QCoro::Task<> hubAuthenticated(Json message);
    void hubLost(std::optional<int> code, bool mayHold, bool wasOnline,
                 std::optional<milliseconds> lastIncoming);

    // The hub or any of its tabs holds a session, or has one whose heartbeat runs.
    bool anySessionHeld();
    bool anySessionLive();
    // The watchdog counts afresh from the service's last message (the hub's, for a tab).
    void armWatchdog();
    void scheduleReconnect();

    QString connectErrorMessage(const std::exception& error) const;
    QString readableError(std::exception_ptr failure) const;

private:
    bool isSatellite() { return &port_.hub() != this; }
    bool deviceBlocked() const { return !identity_.blockedNotice().isEmpty(); }
    LinkState& state() { return link_.state(); }
    QCoro::Task<> openLink(int attempt, bool held);
    QCoro::Task<> registerForLink();
    QCoro::Task<> failedConnect(std::exception_ptr failure);
    void replacedElsewhere();
    // Every tab of the hub, the hub first.
    QList<PresenceFlows*> everyTab();

    SignalingLink& link_;
    DeskIdentity& identity_;
    PresenceFlowsPort port_;
};

}  // namespace corvane
