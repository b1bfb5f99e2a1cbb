#pragma once
// The record of failed sign-ins: five failures of one controller within 300 s lock it for 900 s;
// twenty failures of any controllers within 900 s lock everyone (from passwords, or from codes) for
// 900 s. Expired entries are removed lazily by every operation that takes the time, except check.
#include <optional>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

namespace corvane::unattended {

struct LockStatus {
    bool locked = false;
    int seconds = 0;  // whole seconds to wait, rounded up
    bool operator==(const LockStatus&) const = default;
};

struct LockoutEntry {
    QString deviceId;
    QString name;
    int failures = 0;
    std::optional<QDateTime> lockedUntil;
    bool operator==(const LockoutEntry&) const = default;
};

inline constexpr int kControllerFailures = 5;
inline constexpr int kControllerWindowSeconds = 300;
inline constexpr int kLockSeconds = 900;
inline constexpr int kGlobalFailures = 20;
inline constexpr int kGlobalWindowSeconds = 900;
inline constexpr int kKeptControllers = 512;
inline constexpr int kKeptNameUnits = 80;

class LockoutState {
public:
    LockStatus check(const QString& deviceId, const QDateTime& now, bool password = true) const;
    void recordFailure(const QString& deviceId, const QDateTime& now, const QString& name);
    void recordSuccess(const QString& deviceId, const QDateTime& now);
    int remaining(const QString& deviceId, const QDateTime& now);
    bool isEmpty(const QDateTime& now);
    std::optional<QDateTime> globalLock(const QDateTime& now);
    // The failures of all controllers counted towards the lock of everyone.
    int globalFailures(const QDateTime& now);
    std::vector<LockoutEntry> entries(const QDateTime& now);

    nlohmann::ordered_json toJson() const;
    // Throws FormatError for any other shape ("Unknown lockout state" for another version).
    static LockoutState fromJson(const nlohmann::ordered_json& json);
    // A state that refuses every password (or code) for 900 s from now.
    static LockoutState failClosed(const QDateTime& now = QDateTime::currentDateTimeUtc());

private:
    template <typename T>
    using Ordered = std::vector<std::pair<QString, T>>;

    void prune(const QDateTime& now);

    Ordered<std::vector<QDateTime>> failures_;
    Ordered<QDateTime> lockedUntil_;
    std::vector<QDateTime> global_;
    std::optional<QDateTime> globalLockedUntil_;
    Ordered<QString> names_;
};

}  // namespace corvane::unattended
