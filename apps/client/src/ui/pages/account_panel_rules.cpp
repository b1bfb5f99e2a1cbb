#include "ui/pages/account_panel_rules.h"

#include <QStringList>

#include "account/account_texts.h"
#include "wire/desk_ids.h"
#include "wire/formatting.h"

namespace corvane::ui {

LineIcon deviceIcon(const QString& platform) {
    if (platform == QLatin1String("android") || platform == QLatin1String("ios"))
        return LineIcon::Phone;
    if (platform == QLatin1String("web") || platform == QLatin1String("browser"))
        return LineIcon::Globe;
    return LineIcon::Monitor;
}

QString deviceTitle(const AccountDevice& device) {
    return device.name.isEmpty() ? QStringLiteral("Unnamed device") : device.name;
}

QString deviceSubtitle(const AccountDevice& device) {
    QStringList parts;
    if (!device.publicId.isEmpty())
        parts << QStringLiteral("Desk ID ") + formatDeskId(device.publicId);
    parts << platformLabel(device.platform);
    const bool online = device.status == QLatin1String("online");
    parts << (online                                         ? QStringLiteral("Online")
              : device.status == QLatin1String("signed_out") ? QStringLiteral("Signed out")
                                                             : QStringLiteral("Offline"));
    if (!online && device.lastSeen) {
        parts << QStringLiteral("last seen ") + formatListTime(device.lastSeen->toStdString());
    }
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> devicesLine(const QString& devicesError, bool noOtherDevices) {
    if (!devicesError.isEmpty())
        return QStringLiteral("Your devices could not be listed: ") + devicesError;
    if (noOtherDevices)
        return QStringLiteral("No other device uses this account yet.");
    return std::nullopt;
}

QString twoStepText(std::optional<bool> enabled, const QString& consoleAddress) {
    QStringList sentences;
    if (enabled) {
        sentences << (*enabled ? QStringLiteral(
                                     "On: signing in asks for a code from your authenticator app after the "
                                     "emailed code.")
                               : QStringLiteral("Off: signing in needs only the emailed code."));
    }
    sentences << QStringLiteral("To turn two-step sign-in on or off, open the web console at ") +
                     consoleAddress + QStringLiteral(" and go to Profile → Security.");
    return sentences.join(QLatin1Char(' '));
}

}  // namespace corvane::ui
