#include "unattended/lockout.h"

#include <algorithm>

#include "core/errors.h"
#include "unattended/iso_time.h"

namespace corvane::unattended {

namespace {

using Json = nlohmann::ordered_json;

template <typename T>
T* find(std::vector<std::pair<QString, T>>& list, const QString& key) {
    for (auto& [id, value] : list) {
        if (id == key) {
            return &value;
        }
    }
    return nullptr;
}

template <typename T>
const T* find(const std::vector<std::pair<QString, T>>& list, const QString& key) {
    for (const auto& [id, value] : list) {
        if (id == key) {
            return &value;
        }
    }
    return nullptr;
}

template <typename T>
void erase(std::vector<std::pair<QString, T>>& list, const QString& key) {
    std::erase_if(list, [&](const auto& entry) { return entry.first == key; });
}

template <typename T>
void put(std::vector<std::pair<QString, T>>& list, const QString& key, T value) {
    if (T* existing = find(list, key)) {
        *existing = std::move(value);
    } else {
        list.emplace_back(key, std::move(value));
    }
}

LockStatus lockedFor(const QDateTime& until, const QDateTime& now) {
    const qint64 ms = now.msecsTo(until);
    return {true, static_cast<int>((ms + 999) / 1000)};
}

QDateTime readTime(const Json& value) {
    const auto time = readIso(value);
    if (!time) {
        throw FormatError(QStringLiteral("Unreadable lockout state"));
    }
    return *time;
}

}  // namespace

LockStatus LockoutState::check(const QString& deviceId, const QDateTime& now, bool password) const {
    if (const QDateTime* until = find(lockedUntil_, deviceId); until != nullptr && now < *until) {
        return lockedFor(*until, now);
    }
    if (password && globalLockedUntil_ && now < *globalLockedUntil_) {
        return lockedFor(*globalLockedUntil_, now);
    }
    return {};
}

void LockoutState::recordFailure(const QString& deviceId, const QDateTime& now, const QString& name) {
    prune(now);
    if (!name.isEmpty()) {
        put(names_, deviceId, name.left(kKeptNameUnits));
    }
    std::vector<QDateTime>* times = find(failures_, deviceId);
    if (times == nullptr) {
        failures_.emplace_back(deviceId, std::vector<QDateTime>());
        times = &failures_.back().second;
    }
    times->push_back(now);
    if (static_cast<int>(times->size()) >= kControllerFailures) {
        put(lockedUntil_, deviceId, now.addSecs(kLockSeconds));
        erase(failures_, deviceId);
    }
    global_.push_back(now);
    if (static_cast<int>(global_.size()) >= kGlobalFailures) {
        globalLockedUntil_ = now.addSecs(kLockSeconds);
        global_.clear();
    }
}

void LockoutState::recordSuccess(const QString& deviceId, const QDateTime& now) {
    prune(now);
    erase(failures_, deviceId);
}

int LockoutState::remaining(const QString& deviceId, const QDateTime& now) {
    prune(now);
    const std::vector<QDateTime>* times = find(failures_, deviceId);
    const int own = times == nullptr ? 0 : static_cast<int>(times->size());
    return std::max(0,
                    std::min(kControllerFailures - own, kGlobalFailures - static_cast<int>(global_.size())));
}

bool LockoutState::isEmpty(const QDateTime& now) {
    prune(now);
    return failures_.empty() && lockedUntil_.empty() && global_.empty() && !globalLockedUntil_;
}

std::optional<QDateTime> LockoutState::globalLock(const QDateTime& now) {
    prune(now);
    return globalLockedUntil_;
}

int LockoutState::globalFailures(const QDateTime& now) {
    prune(now);
    return static_cast<int>(global_.size());
}

std::vector<LockoutEntry> LockoutState::entries(const QDateTime& now) {
    prune(now);
    std::vector<LockoutEntry> out;
    const auto entryOf = [&](const QString& id) {
        const QString* name = find(names_, id);
        const std::vector<QDateTime>* times = find(failures_, id);
        const QDateTime* until = find(lockedUntil_, id);
        return LockoutEntry{id, name ? *name : QString(), times ? static_cast<int>(times->size()) : 0,
                            until ? std::optional<QDateTime>(*until) : std::nullopt};
    };
    for (const auto& [id, until] : lockedUntil_) {
        out.push_back(entryOf(id));
    }
    for (const auto& [id, times] : failures_) {
        if (find(lockedUntil_, id) == nullptr) {
            out.push_back(entryOf(id));
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const LockoutEntry& a, const LockoutEntry& b) {
        if (a.lockedUntil.has_value() != b.lockedUntil.has_value()) {
            return a.lockedUntil.has_value();
        }
        if (a.lockedUntil) {
            return *a.lockedUntil > *b.lockedUntil;
        }
        return a.failures > b.failures;
    });
    return out;
}

void LockoutState::prune(const QDateTime& now) {
    for (auto& [id, times] : failures_) {
        std::erase_if(times, [&](const QDateTime& t) { return now >= t.addSecs(kControllerWindowSeconds); });
    }
    std::erase_if(failures_, [](const auto& entry) { return entry.second.empty(); });
    std::erase_if(lockedUntil_, [&](const auto& entry) { return entry.second <= now; });
    std::erase_if(global_, [&](const QDateTime& t) { return now >= t.addSecs(kGlobalWindowSeconds); });
    if (globalLockedUntil_ && now >= *globalLockedUntil_) {
        globalLockedUntil_.reset();
    }
    while (static_cast<int>(failures_.size()) > kKeptControllers) {
        failures_.erase(failures_.begin());
    }
    std::erase_if(names_, [&](const auto& entry) {
        return find(failures_, entry.first) == nullptr && find(lockedUntil_, entry.first) == nullptr;
    });
}

Json LockoutState::toJson() const {
    Json failures = Json::object();
    for (const auto& [id, times] : failures_) {
        auto list = Json::array();
        for (const QDateTime& t : times) {
            list.push_back(isoUtc(t));
        }
        failures[id.toStdString()] = list;
    }
    Json locked = Json::object();
    for (const auto& [id, until] : lockedUntil_) {
        locked[id.toStdString()] = isoUtc(until);
    }
    auto global = Json::array();
    for (const QDateTime& t : global_) {
        global.push_back(isoUtc(t));
    }
    Json names = Json::object();
    for (const auto& [id, name] : names_) {
        names[id.toStdString()] = name.toStdString();
    }
    Json json;
    json["v"] = 1;
    json["failures"] = failures;
    json["lockedUntil"] = locked;
    json["global"] = global;
    json["globalLockedUntil"] = globalLockedUntil_ ? Json(isoUtc(*globalLockedUntil_)) : Json();
    json["names"] = names;
    return json;
}

LockoutState LockoutState::fromJson(const Json& json) {
    if (!json.is_object() || json.value("v", Json()) != 1 || !json.value("v", Json()).is_number_integer()) {
        throw FormatError(QStringLiteral("Unknown lockout state"));
    }
    const auto shape = [] { return FormatError(QStringLiteral("Unreadable lockout state")); };
    const Json failures = json.value("failures", Json());
    const Json locked = json.value("lockedUntil", Json());
    const Json global = json.value("global", Json());
    const Json globalLocked = json.value("globalLockedUntil", Json());
    if (!failures.is_object() || !locked.is_object() || !global.is_array()) {
        throw shape();
    }
    LockoutState state;
    for (const auto& [id, times] : failures.items()) {
        if (!times.is_array()) {
            throw shape();
        }
        std::vector<QDateTime> list;
        for (const Json& t : times) {
            list.push_back(readTime(t));
        }
        state.failures_.emplace_back(QString::fromStdString(id), std::move(list));
    }
    for (const auto& [id, until] : locked.items()) {
        state.lockedUntil_.emplace_back(QString::fromStdString(id), readTime(until));
    }
    for (const Json& t : global) {
        state.global_.push_back(readTime(t));
    }
    if (!globalLocked.is_null()) {
        state.globalLockedUntil_ = readTime(globalLocked);
    }
    const Json names = json.value("names", Json());
    if (names.is_object()) {
        for (const auto& [id, name] : names.items()) {
            if (name.is_string()) {
                state.names_.emplace_back(QString::fromStdString(id),
                                          QString::fromStdString(name.get<std::string>()));
            }
        }
    }
    return state;
}

LockoutState LockoutState::failClosed(const QDateTime& now) {
    LockoutState state;
    state.globalLockedUntil_ = now.toUTC().addSecs(kLockSeconds);
    return state;
}

}  // namespace corvane::unattended
