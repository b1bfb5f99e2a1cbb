#include "session/request_texts.h"

#include "wire/formatting.h"
#include "wire/names.h"

namespace corvane {

namespace {

// Whole seconds rounded up, at least one, written as durations are everywhere.
QString waitText(std::chrono::milliseconds wait) {
    const long long seconds = std::max<long long>(1, (wait.count() + 999) / 1000);
    return formatDuration(std::chrono::seconds(seconds));
}

}  // namespace

std::optional<QString> sessionRequestMessage(const QString& code, const QString& deskName, OwnRefusal kind,
                                             bool pairLimit, std::optional<int> retryAfterSeconds,
                                             bool unattended) {
    if (code == QLatin1String("TARGET_UNAVAILABLE")) {
        return unattended
                   ? QStringLiteral(
                         "This desk is not available for unattended access. It may be offline, "
                         "the ID may be wrong, or its owner has not turned on unattended access.")
                   : QStringLiteral(
                         "This desk is not available. It may be offline, busy or the ID may be wrong.");
    }
    if (code == QLatin1String("RATE_LIMITED")) {
        if (retryAfterSeconds && *retryAfterSeconds > 0) {
            return cooldownMessage(kind, std::chrono::seconds(*retryAfterSeconds), deskName, pairLimit);
        }
        return unattended
                   ? QStringLiteral(
                         "Too many unattended connection attempts to this desk. Wait a few minutes before "
                         "trying again.")
                   : QStringLiteral("Too many connection requests. Wait a few minutes before trying again.");
    }
    if (code == QLatin1String("CAPABILITY_UNAVAILABLE")) {
        return QStringLiteral("That desk cannot share its screen.");
    }
    return std::nullopt;
}

QString cooldownMessage(OwnRefusal kind, std::chrono::milliseconds wait, const QString& desk,
                        bool pairLimit) {
    const QString d = waitText(wait);
    if (kind == OwnRefusal::SignIn) {
        return QStringLiteral("Wait %1 before signing in to this desk again.").arg(d);
    }
    if (pairLimit) {
        const QString name = displayName(desk);
        return QStringLiteral("Too many requests to %1. Wait %2 before trying again.")
            .arg(name.isEmpty() ? QStringLiteral("this desk") : name, d);
    }
    if (kind == OwnRefusal::Request) {
        return QStringLiteral("This desk isn't taking another request from you yet. Try again in %1.").arg(d);
    }
    return QStringLiteral("This desk isn't taking new requests right now. Try again in %1.").arg(d);
}

QString lockoutCountdown(std::chrono::milliseconds wait) {
    return QStringLiteral("Locked out after too many failed attempts. Try again in %1.").arg(waitText(wait));
}

}  // namespace corvane
