#pragma once
// Holding a live session through a short loss of the service, and what this desk knows of its
// partner's own losses. Owns the hold's deadline timer and the ticker that keeps the status lines
// and their countdowns fresh; the session itself is reached through the port.
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "corvane/time/monotonic_clock.h"

namespace corvane {

// What the desk client provides.
struct HoldPort {
    // A session exists, requested or live.
    std::function<bool()> hasSession;
    // A session exists and is no longer a request.
    std::function<bool()> live;
    // This side hosts the current session.
    std::function<bool()> hosting;
    // The partner's name as the service sent it; none when it sent none.
    std::function<std::optional<QString>()> partnerName;
    // The peer connection is interrupted and has seconds left to heal.
    std::function<bool()> peerInterrupted;
    // Puts a message on the control channel.
    std::function<void(const nlohmann::ordered_json&)> sendControl;
    // The hold of this session ran out.
    std::function<void(const QString& sessionId)> expired;
    std::function<void()> changed;
};

class SessionHold {
public:
    using milliseconds = std::chrono::milliseconds;

    // The partner is away from the service, as the service or a resume answer said.
    struct PartnerAway {
        QString role;
        milliseconds since;
        milliseconds until;
    };

    SessionHold(const MonotonicClock& clock, HoldPort port);

    // Holds the session until deadline (on the monotonic clock) and tells the partner.
    void start(const QString& sessionId, bool serviceRestarting, milliseconds deadline);
    // The hold is over, whichever way it went.
    void clear();
    // The session is gone: nothing is kept of the partner's losses either.
    void forgetPartner();
    // The service answered the claim and the session goes on: the partner hears it and the
    // status says so for a moment.
    void resumed(std::optional<PartnerAway> partnerAway);

    const std::optional<QString>& heldSessionId() const { return heldSessionId_; }
    std::optional<milliseconds> deadline() const { return deadline_; }
    bool serviceRestarting() const { return serviceRestarting_; }
    // The status while this desk is away from the service.
    QString holdingDisplay() const;

    // The partner's control message {"type": "signaling", "state": "lost" | "back"}.
    void partnerSignaling(const nlohmann::ordered_json& message);
    // The service's word that the partner (role) is away for grace, or back.
    void partnerAwayFor(const QString& role, milliseconds grace);
    void partnerBack();
    // The service said the partner is away.
    bool partnerAwayReported() const { return partnerAway_.has_value(); }
    // The partner is away from the service by its own or the service's account.
    bool partnerLost() const { return partnerAway_.has_value() || partnerSignalLost_; }
    std::optional<PartnerAway> partnerAwayState() const { return partnerAway_; }

    std::optional<QString> holdLine() const;
    std::optional<QString> partnerAwayLine() const;
    bool reconnectedRecently() const;

    // Runs the ticker while any line may change by itself, stops it when none can.
    void syncLineTicker();
    void stopLines() { lineTicker_.stop(); }
    // One look at the clock: an overdue hold ends, a stale "reconnected" goes, changed lines notify.
    void lineTick();

private:
    const MonotonicClock& clock_;
    HoldPort port_;
    std::optional<QString> heldSessionId_;
    std::optional<milliseconds> deadline_;
    QTimer timer_;
    bool serviceRestarting_ = false;
    std::optional<PartnerAway> partnerAway_;
    bool partnerSignalLost_ = false;
    std::optional<milliseconds> partnerSignalLostAt_;
    std::optional<milliseconds> reconnectedAt_;
    QTimer lineTicker_;
    QString lastLine_;
};

}  // namespace corvane
