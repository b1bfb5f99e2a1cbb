#include "session/refusal_memory.h"

#include "session/request_texts.h"
#include "wire/desk_ids.h"

namespace corvane {

namespace {
constexpr std::chrono::hours kRemembered{1};
constexpr std::size_t kSeenKept = 256;
}  // namespace

void RefusalMemory::noteRefusal(const QString& sessionId, const QString& deskId, OwnRefusal kind, Time at) {
    if (!sessionId.isEmpty()) {
        if (seen_.contains(sessionId)) {
            return;
        }
        seen_.insert(sessionId);
        seenOrder_.push_back(sessionId);
        if (seenOrder_.size() > kSeenKept) {
            seen_.remove(seenOrder_.front());
            seenOrder_.pop_front();
        }
    }
    const QString desk = normalizeDeskId(deskId);
    if (kind == OwnRefusal::None || desk.isEmpty()) {
        return;
    }
    auto it = refusals_.constFind(desk);
    if (it != refusals_.constEnd() && it->at > at) {
        return;
    }
    refusals_.insert(desk, {at, kind});
}

OwnRefusal RefusalMemory::ownRefusal(const QString& deskId) const {
    auto it = refusals_.constFind(normalizeDeskId(deskId));
    if (it == refusals_.constEnd() || now() - it->at >= kRemembered) {
        return OwnRefusal::None;
    }
    return it->kind;
}

void RefusalMemory::addCooldown(const QString& deskId, OwnRefusal kind, Time until,
                                bool unattendedPairLimit) {
    (unattendedPairLimit ? unattendedCooldowns_ : cooldowns_).insert(normalizeDeskId(deskId), {kind, until});
}

void RefusalMemory::addLockout(const QString& deskId, Time until) {
    lockouts_.insert(normalizeDeskId(deskId), until);
}

std::optional<RefusalMemory::Cooldown> RefusalMemory::live(const QHash<QString, Cooldown>& map,
                                                           const QString& deskId) const {
    auto it = map.constFind(normalizeDeskId(deskId));
    if (it == map.constEnd() || it->until <= now()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<RefusalMemory::Time> RefusalMemory::waitFor(const QString& deskId, bool unattended) const {
    std::optional<Time> longest;
    auto consider = [&](Time until) {
        if (until > now() && (!longest || until - now() > *longest)) {
            longest = until - now();
        }
    };
    if (auto c = live(cooldowns_, deskId)) {
        consider(c->until);
    }
    if (unattended) {
        if (auto c = live(unattendedCooldowns_, deskId)) {
            consider(c->until);
        }
        if (auto it = lockouts_.constFind(normalizeDeskId(deskId)); it != lockouts_.constEnd()) {
            consider(*it);
        }
    }
    return longest;
}

bool RefusalMemory::waitIsLockout(const QString& deskId, bool unattended) const {
    if (!unattended) {
        return false;
    }
    auto lock = lockouts_.constFind(normalizeDeskId(deskId));
    if (lock == lockouts_.constEnd() || *lock <= now()) {
        return false;
    }
    for (const auto* map : {&cooldowns_, &unattendedCooldowns_}) {
        if (auto c = live(*map, deskId); c && c->until > *lock) {
            return false;
        }
    }
    return true;
}

std::optional<QString> RefusalMemory::waitText(const QString& deskId, std::optional<Time> wait,
                                               bool unattended, const QString& deskName) const {
    if (!wait) {
        wait = waitFor(deskId, unattended);
    }
    if (!wait || *wait <= Time(0)) {
        return std::nullopt;
    }
    if (waitIsLockout(deskId, unattended)) {
        return lockoutCountdown(*wait);
    }
    const auto plain = live(cooldowns_, deskId);
    if (unattended) {
        const auto pair = live(unattendedCooldowns_, deskId);
        if (pair && (!plain || plain->until <= pair->until)) {
            return cooldownMessage(pair->kind, *wait, deskName, true);
        }
    }
    if (plain) {
        return cooldownMessage(plain->kind, *wait);
    }
    return std::nullopt;
}

QSet<QString> RefusalMemory::prune() {
    QSet<QString> ended;
    const Time at = now();
    for (auto* map : {&cooldowns_, &unattendedCooldowns_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->until <= at) {
                ended.insert(it.key());
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto it = lockouts_.begin(); it != lockouts_.end();) {
        if (*it <= at) {
            ended.insert(it.key());
            it = lockouts_.erase(it);
        } else {
            ++it;
        }
    }
    return ended;
}

std::optional<RefusalMemory::Time> RefusalMemory::earliestEnd() const {
    std::optional<Time> earliest;
    auto consider = [&](Time until) {
        if (!earliest || until < *earliest) {
            earliest = until;
        }
    };
    for (const auto* map : {&cooldowns_, &unattendedCooldowns_}) {
        for (const auto& c : *map) {
            consider(c.until);
        }
    }
    for (const auto& until : lockouts_) {
        consider(until);
    }
    return earliest;
}

}  // namespace corvane
