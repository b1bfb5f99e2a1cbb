#include "session/host_session.h"

#include <QStringList>
#include <QVariantMap>
#include <array>

#include "locale/language.h"

namespace corvane {

QString hostBannerSummary(bool authorized, bool controlAllowed, const QString& peerName,
                          const std::optional<QString>& extra, bool unattended) {
    const QVariantMap name{{QStringLiteral("name"), peerName}};
    if (unattended && !authorized) {
        return tr(QStringLiteral("Unattended request from {name} · verifying, nothing is shared yet"), name);
    }
    QStringList pieces{
        unattended ? tr(QStringLiteral("Unattended session with {name}"), name)
                   : tr(QStringLiteral("Sharing your screen with {name}"), name),
        controlAllowed ? tr(QStringLiteral("Control allowed")) : tr(QStringLiteral("View only"))};
    if (extra) {
        pieces.append(*extra);
    }
    return pieces.join(QStringLiteral(" · "));
}

QString hostAuthReason(const QString& code) {
    if (code == QLatin1String("bad_credentials")) {
        return QStringLiteral("wrong password or invalid device signature");
    }
    if (code == QLatin1String("not_trusted")) {
        return QStringLiteral("that device is not trusted here, or its key has changed");
    }
    if (code == QLatin1String("locked_out")) {
        return QStringLiteral("locked out after too many failed attempts");
    }
    if (code == QLatin1String("timeout")) {
        return QStringLiteral("it did not answer in time");
    }
    if (code == QLatin1String("unsupported")) {
        return QStringLiteral("the sign-in method could not be used");
    }
    return QStringLiteral("the sign-in failed");
}

QString hostCodeReason(const QString& code) {
    if (code == QLatin1String("bad_credentials")) {
        return QStringLiteral("wrong authenticator code");
    }
    if (code == QLatin1String("locked_out")) {
        return QStringLiteral("locked out after too many wrong authenticator codes");
    }
    if (code == QLatin1String("timeout")) {
        return QStringLiteral("no authenticator code arrived in time");
    }
    return hostAuthReason(code);
}

QString humanSize(qint64 bytes) {
    if (bytes < 1024) {
        return QStringLiteral("%1 B").arg(bytes);
    }
    static const std::array<const char*, 3> kUnits = {"KiB", "MiB", "GiB"};
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < kUnits.size()) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(kUnits[unit]));
}

}  // namespace corvane
