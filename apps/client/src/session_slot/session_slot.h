#pragma once
// One session slot of a desk client: the session as the service sent it (requested or live, in
// either role), what this desk asked for and was refused, and the facts its end leaves behind.
// Owns the slot's timers (the answer window, the wait for the service's echo of an own request,
// and the refresh when a refusal's wait ends). The rest of the client is reached through the port.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "corvane/time/monotonic_clock.h"
#include "session/peer_disconnect.h"
#include "session/refusal_memory.h"
#include "session/session_record.h"

namespace corvane {

// What the desk client provides.
struct SlotPort {
    // This desk's device id at the service.
    std::function<QString()> deviceId;
    // The name this desk knows a desk ID by, if any.
    std::function<std::optional<QString>(const QString& deskId)> deskName;
    // The wait before asking the last target again ended while nothing was asked or running.
    std::function<void()> waitEnded;
    // The request was not answered within its window.
    std::function<void()> requestExpired;
    std::function<void()> changed;
};

class SessionSlot {
public:
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    // A stop the partner told of, kept until the service's history shows whether it still needs
    // reporting.
    struct ForwardedEnd {
        int after;
        QString code;
        bool host;
        QString label;
        QString shown;
    };

    SessionSlot(const MonotonicClock& clock, SlotPort port);

    // How long a request can be answered: expiresAt − createdAt when in (0, 600] s, else 60 s.
    static milliseconds requestWindow(const Json& session);
    // /v1/sessions/<id>/<tail> with the service's id encoded, so no id can change the path.
    static QString sessionPath(const QString& id, const char* tail);

    QString sessionId() const;
    bool host() const;
    bool pending() const;
    bool unattended() const;
    // "host" or "controller"; empty without a session.
    QString viewerRole() const;
    std::optional<QString> peerRawName() const;
    QString peerName() const;
    // The stop code this side sends when the person ends the session or request.
    QString ownStopCode() const;
    QString requestTarget() const;
    int epoch() const;
    QSet<QString> capabilities() const;
    // The session's requestedCapabilities, else its capabilities.
    QSet<QString> requestedCapabilities() const;

    bool hasSession() const { return session.has_value(); }
    // The session's capabilities as they stand (none without a session).
    QStringList capabilityList() const;
    // The accepted session's record: its id, and the record itself (none before an accept).
    std::optional<QString> acceptedId() const;
    const SessionRecord* acceptedRecord() const { return record ? &*record : nullptr; }
    // The desk the session is with as the service names it, else the desk asked for.
    QString hostDeskId() const;
    // The tab's title: the partner's name, else its desk ID, else the desk asked for.
    QString tabLabel() const;

    // The record's grant: one capability on or off, set whole, or emptied; none without a record.
    void recordGrant(const QString& capability, bool granted);
    void setGrant(const QStringList& grant);
    void clearGrant();
    // Host: the session's set narrowed to the record's grant; answers the narrowed set.
    QStringList narrowToGrant();
    // The host locked this desk out for a while: no new request to it until then.
    void lockOut(milliseconds duration);
    void noteControlSeen() { controlSeen = true; }
    std::optional<PeerDisconnect> takeRecentPeerDisconnect() {
        return std::exchange(recentPeerDisconnect, std::nullopt);
    }

    // The service's new set for the session ("sessionId", "capabilities", "permissionEpoch"); a
    // host keeps only what it granted. Answers the set before, none when the message is of another
    // session.
    std::optional<QStringList> takePermissions(const Json& message);
    // Controller: the host's "permission" hint narrows the set at once; answers the set before,
    // none when the hint is ignored (no live session, host side, stale or widening).
    std::optional<QStringList> takeHint(const Json& hint);
    // Host: drops capabilities from the session's set; answers the set before, none without a
    // hosted session.
    std::optional<QStringList> narrow(const QStringList& removed);
    // The session's set with "audio.listen" added (on) or taken out, to ask of the service; the
    // record's grant follows at once.
    QStringList withAudio(bool on);

    // The service's announcement of an own request arrived (or its wait ran out).
    void ownRequestSeen(std::optional<QString> id);
    // The session id is known to have ended; a late announcement of it is ignored.
    void noteEnded(const QString& id);
    bool endedBefore(const QString& id) const { return endedSessionIds_.contains(id); }

    std::optional<milliseconds> waitFor(const QString& deskId, bool unattended) const;
    std::optional<QDateTime> waitUntil(const QString& deskId, bool unattended) const;
    bool waitIsLockout(const QString& deskId, bool unattended) const;
    std::optional<QString> waitText(const QString& deskId, bool unattended) const;
    // Arms the timer for the earliest end of a wait.
    void scheduleWaitExpiry();
    // Drops the waits that ended.
    void pruneWaits();
    // The refusals in the service's history of the last hour, so a new run remembers them.
    void refusalsFromHistory(const Json& history);

    // Keeps a stop the partner told of for the next look at the history; only the latest few stay.
    void keepForwardedEnd(const QString& id, ForwardedEnd end);

    // The answer window starts (or stops) with the request the service announced.
    void startRequestWindow(milliseconds window);
    void stopRequestWindow() { requestTimer_.stop(); }
    // The service took our request; its announcement is awaited for a while.
    void awaitOwnRequest(const QString& id);
    // A tab going away forgets the request it waited for.
    void forgetOwnRequest();

    // The session as the service sent it, narrowed by this desk.
    std::optional<Json> session;
    std::optional<SessionRecord> record;
    RefusalMemory refusals;
    bool ending = false;
    QString endReason;
    std::optional<std::pair<QString, QString>> pendingEndReport;  // session id, reason
    QString lastTarget;
    std::optional<milliseconds> requestedAt;
    std::optional<QString> refusalAction;
    bool requesting = false;
    bool unattendedRequest = false;
    std::optional<QString> ownRequestPending;
    std::optional<QDateTime> requestDeadline;
    std::optional<QSet<QString>> offeredCapabilities;
    bool controlSeen = false;
    bool permissionsUnsynced = false;
    QList<std::pair<QString, ForwardedEnd>> forwardedEnds;
    std::optional<PeerDisconnect> recentPeerDisconnect;

private:
    milliseconds now() const { return clock_.now(); }

    const MonotonicClock& clock_;
    SlotPort port_;
    QStringList endedSessionIds_;
    QTimer ownRequestTimer_;
    QTimer requestTimer_;
    QTimer waitTimer_;
};

}  // namespace corvane
