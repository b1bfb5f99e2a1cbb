#include "unattended/auth_texts.h"

#include <algorithm>

namespace corvane::unattended {

QString describeAuthFailure(const QString& reason, std::optional<int> seconds) {
    if (reason == QLatin1String("locked_out")) {
        const int wait = seconds.value_or(900);
        const int minutes = std::max(1, (wait + 59) / 60);
        return QStringLiteral("Locked out after too many failed attempts. Try again in %1 minute%2.")
            .arg(minutes)
            .arg(minutes == 1 ? QString() : QStringLiteral("s"));
    }
    if (reason == QLatin1String("bad_credentials")) {
        return QStringLiteral("Authentication failed: wrong password or invalid device signature.");
    }
    if (reason == QLatin1String("not_trusted")) {
        return QStringLiteral("This device is not trusted by the host, or its key has changed.");
    }
    if (reason == QLatin1String("timeout")) {
        return QStringLiteral("Authentication timed out.");
    }
    if (reason == QLatin1String("unsupported")) {
        return QStringLiteral(
            "The host could not complete the sign-in. It may not accept this method, or it could not start "
            "the "
            "session.");
    }
    return QStringLiteral("Unattended authentication failed.");
}

QString describeEnrollDecline(const QString& reason, const QString& name) {
    if (reason == QLatin1String("browser")) {
        return name +
               QStringLiteral(
                   " is a browser. Browsers have no device key, so they cannot be trusted devices; they can "
                   "sign in with the unattended password instead. Nothing was stored.");
    }
    if (reason == QLatin1String("declined")) {
        return QStringLiteral("The person at ") + name +
               QStringLiteral(" declined to let this computer trust it. Nothing was stored.");
    }
    if (reason == QLatin1String("unavailable")) {
        return name + QStringLiteral(
                          " could not answer with its device key right now, so it was not added. Nothing was "
                          "stored; you can try again.");
    }
    return name + QStringLiteral(" did not agree to be trusted. Nothing was stored.");
}

QString wrongPasswordMessage(int remaining) {
    return QStringLiteral(
               "Wrong password. %1 attempt%2 left before a 15-minute lockout. Failed attempts count for 5 "
               "minutes.")
        .arg(remaining)
        .arg(remaining == 1 ? QString() : QStringLiteral("s"));
}

QString wrongCodeMessage(int remaining) {
    return QStringLiteral("Wrong code. %1 attempt%2 left before a 15-minute lockout.")
        .arg(remaining)
        .arg(remaining == 1 ? QString() : QStringLiteral("s"));
}

}  // namespace corvane::unattended
