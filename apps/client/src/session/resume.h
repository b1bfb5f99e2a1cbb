#pragma once
// The pure rules of holding a live session through a short loss of the service: the hold
// deadline, the resume claim sent on reconnect, the checks on the service's answer, and the
// status sentences shown meanwhile.
#include <QString>
#include <QStringList>
#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane {

// When a held session ends unless the service is back, in ms since the epoch: the grace counts
// from the earlier of five seconds ago and the last frame from the service. 0 without a grace.
qint64 holdDeadline(qint64 nowMs, qint64 lastIncomingMs, const nlohmann::ordered_json& grace);

struct ResumeClaim {
    std::optional<QString> resume;
    std::optional<QStringList> resumeMore;
};
// The first held id goes in "resume"; the others only when the service resumes several at once.
ResumeClaim resumeClaim(const QStringList& heldIds, bool multiOffered);

// The service's answer for one claimed id inside its `authenticated` message, if it gave one.
std::optional<nlohmann::ordered_json> resumeAnswerFor(const nlohmann::ordered_json& authenticated,
                                                      const QStringList& claimedIds,
                                                      const std::optional<QString>& id);

struct ResumeOutcome {
    enum class Kind { Tampered, Resumed, Over };
    Kind kind = Kind::Over;
    nlohmann::ordered_json session;       // resumed: the service's session object
    bool peerAway = false;                // resumed
    std::optional<int> peerGraceSeconds;  // resumed with the partner away
    QString reason;                       // over
    std::optional<QString> endedBy;       // over

    QString toString() const;
};

// Checks the service's answer against what this desk knows of the session ("id", "mode",
// "hostDeviceId", "controllerDeviceId" in `expected`); `role` is this desk's role.
ResumeOutcome resumeOutcome(const nlohmann::ordered_json& answer, const nlohmann::ordered_json& expected,
                            const QString& role);

// "unattended" when the session object says so, else "attended".
QString sessionModeOf(const nlohmann::ordered_json& session);
// Seconds left of a grace in whatever form the service sent it, rounded up, within 0..30.
int graceLeft(const nlohmann::ordered_json& value);
// Whole seconds, rounded up; 0 for nothing left.
int countdownSeconds(std::chrono::microseconds left);

QString holdCountdown(int seconds);
QString partnerAwayCountdown(int seconds);
QString partnerAwayText(const QString& partnerName);

}  // namespace corvane
