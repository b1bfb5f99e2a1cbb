#pragma once
// What desks refused this controller, and how long the service asked it to wait before asking a
// desk again. Keyed by normalised desk ID; all times on the monotonic clock.
#include <QHash>
#include <QSet>
#include <QString>
#include <chrono>
#include <deque>
#include <optional>

#include "corvane/time/monotonic_clock.h"
#include "wire/refusal.h"

namespace corvane {

class RefusalMemory {
public:
    using Time = std::chrono::milliseconds;

    explicit RefusalMemory(const MonotonicClock& clock) : clock_(clock) {}

    // Counts a session once; an older refusal never replaces a newer one.
    void noteRefusal(const QString& sessionId, const QString& deskId, OwnRefusal kind, Time at);
    // The kind refused within the last hour, else None.
    OwnRefusal ownRefusal(const QString& deskId) const;
    bool seen(const QString& sessionId) const { return seen_.contains(sessionId); }

    void addCooldown(const QString& deskId, OwnRefusal kind, Time until, bool unattendedPairLimit);
    void addLockout(const QString& deskId, Time until);

    std::optional<Time> waitFor(const QString& deskId, bool unattended) const;
    bool waitIsLockout(const QString& deskId, bool unattended) const;
    // The sentence for the current wait, none without one. deskName names the desk for pair limits.
    std::optional<QString> waitText(const QString& deskId, std::optional<Time> wait, bool unattended,
                                    const QString& deskName) const;
    // Drops every wait that has ended; answers the desks whose wait ended.
    QSet<QString> prune();
    // The earliest end of any wait, for the timer that refreshes the screens.
    std::optional<Time> earliestEnd() const;

private:
    struct Refusal {
        Time at;
        OwnRefusal kind;
    };
    struct Cooldown {
        OwnRefusal kind;
        Time until;
    };

    Time now() const { return clock_.now(); }
    std::optional<Cooldown> live(const QHash<QString, Cooldown>& map, const QString& deskId) const;

    const MonotonicClock& clock_;
    QHash<QString, Refusal> refusals_;
    QSet<QString> seen_;
    std::deque<QString> seenOrder_;
    QHash<QString, Cooldown> cooldowns_;
    QHash<QString, Cooldown> unattendedCooldowns_;
    QHash<QString, Time> lockouts_;
};

}  // namespace corvane
