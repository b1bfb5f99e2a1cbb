#pragma once
// One session from request to acceptance in either role: the controller's request with its local
// refusals and the service's, the cancellation of a request, and the service's session events
// (requested, accepted, closed) with the checks that the session is still the one it was. The
// slot's facts are the slot's; the rest of the client is reached through the port.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "corvane/time/monotonic_clock.h"
#include "session/refusal_memory.h"
#include "session_slot/end_options.h"

namespace corvane {

class SessionSlot;

// What the desk client provides.
struct RequestPort {
    using Json = nlohmann::ordered_json;

    // A POST to the service on this desk's credentials.
    std::function<QCoro::Task<Json>(QString path, Json body)> post;
    // This desk at the service.
    std::function<QString()> deviceId;
    std::function<QString()> publicId;
    std::function<bool()> online;
    // The relay-only choice, and whether the hub's service offers a relay (none: not known).
    std::function<bool()> relayOnly;
    std::function<std::optional<bool>()> relayAvailable;
    // The service refuses this version, or the client is leaving for an update.
    std::function<bool()> updateRequired;
    std::function<bool()> exitingForUpdate;
    // A request the service announced while leaving for an update is declined; one that waited in
    // the queue of server messages is no longer waiting.
    std::function<void(const QString& id)> declineOnQuit;
    std::function<void(const QString& id)> requestDequeued;
    // The client's status line; the host's note.
    std::function<void(const QString&)> setDisplay;
    std::function<void(const QString&)> setHostNotice;
    std::function<std::optional<QString>(const QString& deskId)> deskName;
    std::function<QString(const std::exception&)> connectErrorMessage;
    // Signed in with an account, whose list of desks is fetched again.
    std::function<bool()> signedInToAccount;
    std::function<void()> refreshAccount;
    // The tabs of the hub: own requests, so the service's echo is routed to the tab that asked.
    std::function<bool()> isSatellite;
    std::function<void(const QString& requestId)> rememberOwnRequest;
    std::function<bool(const QString& requestId)> ownRequestKnown;
    std::function<std::optional<QString>()> tabRequest;
    std::function<void(std::optional<QString> requestId)> setTabRequest;
    std::function<void(const QString& sessionId)> tabSession;
    // A request leaves this desk: the unattended sign-in and the quality choice start afresh.
    std::function<void()> requesting;
    // A session request reached this client: its features start empty.
    std::function<void(bool ownUnattended)> sessionStarting;
    // The session was accepted: remote input follows it, and the peer connection starts.
    std::function<void()> inputStarted;
    std::function<QCoro::Task<>()> startPeer;
    // Host: an attended request is asked about; an unattended one is decided at once.
    std::function<void()> askHost;
    std::function<QCoro::Task<>()> consentUnattended;
    std::function<QCoro::Task<>(QString reason, EndOptions options)> end;
    std::function<void()> changed;
};

class SessionRequests : public QObject {
public:
    using Json = nlohmann::ordered_json;

    SessionRequests(SessionSlot& slot, const MonotonicClock& clock, RequestPort port);

    // Asks a desk for a session; local refusals are StateErrors with the sentence to show.
    QCoro::Task<> request(QString deskId, bool unattended);
    // Withdraws a request at the service; not awaited, and a failure is let go.
    void cancelRequest(const QString& id);
    // The service's details of the session changed: it ends for safety.
    QCoro::Task<> tampered();

    QCoro::Task<> sessionRequested(const Json& message);
    QCoro::Task<> sessionAccepted(const Json& message);
    QCoro::Task<> sessionClosed(const Json& message);

private:
    QCoro::Task<> failedRequest(std::exception_ptr failure, QString requestId, bool unattended,
                                OwnRefusal kind);
    QCoro::Task<> declineAsBusy(QString id);
    std::chrono::milliseconds now() const { return clock_.now(); }

    SessionSlot& slot_;
    const MonotonicClock& clock_;
    RequestPort port_;
};

}  // namespace corvane
