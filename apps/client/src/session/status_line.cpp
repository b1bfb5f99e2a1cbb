#include "session/status_line.h"

#include "wire/desk_ids.h"

namespace corvane {

namespace {

const QString kSeparator = QStringLiteral(" · ");

}  // namespace

QString viewOnlyReason(bool controlSeen, const std::optional<QSet<QString>>& offered, bool unattended) {
    if (controlSeen) {
        return QStringLiteral("the host turned off keyboard and mouse");
    }
    if (offered && !offered->contains(QStringLiteral("input.control"))) {
        return offered->contains(QStringLiteral("clipboard.read"))
                   ? QStringLiteral("this desk doesn't offer remote control")
                   : QStringLiteral("browser hosts can't be controlled");
    }
    return unattended ? QStringLiteral("this desk's unattended permissions don't include keyboard and mouse")
                      : QStringLiteral("the host has not allowed keyboard and mouse");
}

QString controllerStatusLine(const ControllerStatus& status) {
    const QString route = status.routeLabel ? kSeparator + *status.routeLabel : QString();
    if (!status.live) {
        return status.display + route;
    }
    if (status.holdLine) {
        return *status.holdLine + route;
    }
    if (status.partnerAwayLine) {
        return *status.partnerAwayLine + route;
    }
    if (status.reconnectedRecently) {
        return QStringLiteral("Reconnected to the service.") + route;
    }
    QString line =
        status.unattended ? QStringLiteral("Unattended session with ") : QStringLiteral("Connected to ");
    line += status.peerName;
    const QString id = formatDeskId(status.hostPublicId);
    if (!id.isEmpty()) {
        line += QStringLiteral(" (") + id + QLatin1Char(')');
    }
    line += kSeparator;
    if (status.canControl) {
        line += QStringLiteral("Control allowed");
        if (status.hostHelper == HostHelper::Starting) {
            line += kSeparator + QStringLiteral("the host's input helper is still starting");
        }
    } else {
        line += QStringLiteral("View only") + kSeparator +
                (status.hostHelper == HostHelper::Failed
                     ? QStringLiteral("the host's input helper did not start")
                     : viewOnlyReason(status.controlSeen, status.offered, status.unattended));
    }
    return line + route;
}

QString controllerSummary(const QString& statusLine, const std::optional<QString>& qualityText) {
    return qualityText ? statusLine + kSeparator + *qualityText : statusLine;
}

}  // namespace corvane
