#include "desktop/tray_state.h"

#include <QStringList>

namespace corvane {

namespace {

QString clientLine(const TrayClientFacts& client) {
    if (client.pending) {
        return (client.host ? QStringLiteral("Request from ") : QStringLiteral("Connecting to ")) +
               client.peer;
    }
    if (client.held) {
        return QStringLiteral("Session continues — reconnecting to the service…");
    }
    if (client.host) {
        return (client.unattendedSession ? QStringLiteral("Unattended session: ")
                                         : QStringLiteral("Session active: ")) +
               client.peer;
    }
    if (client.awaitingAuth) {
        return QStringLiteral("Signing in to ") + client.peer;
    }
    return (client.canControl ? QStringLiteral("Controlling ") : QStringLiteral("Viewing ")) + client.peer;
}

QString unattendedLine(const TrayUnattendedFacts& facts) {
    if (!facts.enabled) {
        return QStringLiteral("Unattended access: Off");
    }
    if (facts.paused) {
        return QStringLiteral("Unattended access: Paused");
    }
    if (!facts.hasMethod) {
        return QStringLiteral("Unattended access: On (no device or password yet)");
    }
    if (!facts.advertised) {
        return QStringLiteral("Unattended access: On · not offered on this service");
    }
    return facts.online ? QStringLiteral("Unattended access: On")
                        : QStringLiteral("Unattended access: On · offline");
}

}  // namespace

QVariantMap TrayState::toMap() const {
    return {{QStringLiteral("unattended"), unattended},   {QStringLiteral("session"), session},
            {QStringLiteral("keepRunning"), keepRunning}, {QStringLiteral("action"), action},
            {QStringLiteral("actionLabel"), actionLabel}, {QStringLiteral("canEnd"), canEnd},
            {QStringLiteral("canHide"), canHide},         {QStringLiteral("endOnClose"), endOnClose}};
}

TrayState trayStateOf(const TrayUnattendedFacts& unattended, const TrayClientFacts& hub,
                      const QList<TrayClientFacts>& satellites) {
    const bool enabled = unattended.enabled;
    const bool paused = enabled && unattended.paused;

    QStringList lines;
    bool offerWaiting = hub.hasSession && hub.offerWaiting;
    bool satelliteSession = false;
    bool satelliteLive = false;
    if (hub.hasSession) {
        lines << clientLine(hub);
    }
    for (const TrayClientFacts& satellite : satellites) {
        offerWaiting = offerWaiting || satellite.offerWaiting;
        if (!satellite.hasSession) {
            continue;
        }
        lines << clientLine(satellite);
        satelliteSession = true;
        satelliteLive = satelliteLive || !satellite.pending;
    }

    TrayState state;
    state.session = lines.isEmpty()     ? QStringLiteral("No session")
                    : lines.size() == 1 ? lines.first()
                                        : lines.first() + QStringLiteral(" (+%1 more)").arg(lines.size() - 1);
    if (offerWaiting) {
        state.session += QStringLiteral(" · File offer waiting");
    }
    state.unattended = unattendedLine(unattended);
    const bool hostingLive = hub.hasSession && hub.host && !hub.pending;
    state.endOnClose = (hub.hasSession && !hub.host) || satelliteSession;
    state.canEnd = (hub.hasSession && !hub.pending) || satelliteLive;
    state.canHide = !hostingLive && !state.endOnClose;
    state.keepRunning = enabled;
    state.action = paused ? QStringLiteral("resume") : enabled ? QStringLiteral("pause") : QString();
    state.actionLabel = paused    ? QStringLiteral("Open Corvane to resume")
                        : enabled ? QStringLiteral("Pause unattended access")
                                  : QString();
    return state;
}

}  // namespace corvane
