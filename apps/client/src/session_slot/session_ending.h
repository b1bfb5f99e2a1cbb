#pragma once
// Ending a session: the one way every session and request ends, its reports to the service (kept
// for a retry when the service could not be reached), the stops a partner told of until the
// service's history confirms them, and the line left for the user. The slot's facts are the
// slot's; what the end stops elsewhere in the client is reached through the port.
#include <QCoroTask>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "corvane/time/monotonic_clock.h"
#include "session_slot/end_options.h"

namespace corvane {

class SessionSlot;

// What the desk client provides.
struct EndingPort {
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    // A POST to the service on this desk's credentials, its answer awaited at most limit.
    std::function<QCoro::Task<Json>(QString path, Json body, milliseconds limit)> post;
    // The signalling link is up; the hub's connection generation and grace period.
    std::function<bool()> online;
    std::function<int()> generation;
    std::function<int()> graceSeconds;
    // The partner is away from the service by its own or the service's account.
    std::function<bool()> partnerLost;
    // The client's status line and the host's note.
    std::function<QString()> display;
    std::function<void(const QString&)> setDisplay;
    std::function<QString()> hostNotice;
    std::function<void(const QString&)> setHostNotice;
    // How many times the lists were fetched, and a fetch of them.
    std::function<int()> refreshCount;
    std::function<QCoro::Task<>()> refresh;
    // Stop at once: the screen and sound stop leaving this desk, remote input is shut out, the
    // files and the window minimising follow.
    std::function<void()> stopAtOnce;
    // Tells the partner on the control channel.
    std::function<void(const QString& reason, const EndOptions& options)> sendStop;
    // The unattended sign-in learns of the end; returns its own line for it when the sign-in
    // failed (a wrong password with the attempts left, a lock-out), which the end shows.
    std::function<std::optional<QString>(const QString& reason)> unattendedEnded;
    // The hold and the peer connection's state are forgotten, its resources released.
    std::function<void()> forgetPeerState;
    std::function<void(const QString& sessionId)> releasePeer;
    std::function<void()> changed;
};

class SessionEnding : public QObject {
public:
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    SessionEnding(SessionSlot& slot, const MonotonicClock& clock, EndingPort port);

    // Every end goes through here; never fails.
    QCoro::Task<> end(QString reason, EndOptions options);
    // Tells the service; a report lost to a passing network failure is kept when retry is set.
    QCoro::Task<> reportEnd(QString id, QString reason, bool retry, milliseconds limit);
    // The report kept from an earlier failure, once the service is back.
    QCoro::Task<> retryPendingEndReport();
    // Reports the peer-told ends stored before the history was asked for (count) that it still
    // shows live; true when it reported any, so the history is worth fetching again.
    QCoro::Task<bool> confirmForwardedEnds(Json history, int count);

private:
    QCoro::Task<> endUnseenRequest(QString reason);
    milliseconds now() const { return clock_.now(); }

    SessionSlot& slot_;
    const MonotonicClock& clock_;
    EndingPort port_;
};

}  // namespace corvane
