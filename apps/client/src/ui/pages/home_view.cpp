#include "ui/pages/home_view.h"

#include <QRegularExpression>
#include <QStringList>

#include "locale/language.h"
#include "locale/time_zone.h"
#include "ui/elements/text_formats.h"
#include "wire/desk_ids.h"

namespace corvane::ui {

namespace {

const QString kKeyring = QStringLiteral("Waiting for the desktop keyring…");

}  // namespace

QString shownDeskId(const QString& publicId) {
    if (publicId.isEmpty()) {
        return QStringLiteral("••• ••• •••");
    }
    static const QRegularExpression groups(QStringLiteral("(\\d{3})(?=\\d)"));
    QString shown = publicId;
    return shown.replace(groups, QStringLiteral("\\1 "));
}

QString deskIdNote(const HubView& hub) {
    if (!hub.online && hub.replaced) {
        return QStringLiteral("This desk went online in another Corvane window or on another computer.");
    }
    if (!hub.online && !hub.blockedNotice.isEmpty()) {
        return hub.blockedNotice;
    }
    if (!hub.online && !hub.everOnline && !hub.connectProblem.isEmpty()) {
        return hub.connectProblem + QLatin1Char(' ') +
               corvane::tr(QStringLiteral("The address is in Settings, under Control server."));
    }
    if (hub.keyringWaits >= 1 && hub.publicId.isEmpty()) {
        return kKeyring;
    }
    if (hub.keyringWaits >= 1) {
        return hub.deviceName + QStringLiteral(" · ") + kKeyring;
    }
    if (hub.publicId.isEmpty()) {
        return QStringLiteral("Go online to get your desk ID");
    }
    if (hub.online) {
        return hub.deviceName;
    }
    if (hub.reconnectScheduled || hub.reconnectingByItself) {
        return hub.deviceName + QStringLiteral(" · ") +
               (hub.everOnline ? QStringLiteral("Reconnecting to the service…")
                               : QStringLiteral("Not connected yet. Trying again…"));
    }
    return hub.deviceName + QStringLiteral(" · Offline: go online to receive requests");
}

std::vector<HomeButton> homeButtons(const HubView& hub) {
    if (hub.online) {
        return {{ButtonKind::Outlined, corvane::tr(QStringLiteral("Go offline")),
                 QStringLiteral("go-offline"), !hub.connecting, HomeAction::GoOffline}};
    }
    if (hub.replaced) {
        return {{ButtonKind::Filled, QStringLiteral("Use it here"), QStringLiteral("use-it-here"),
                 !hub.connecting, HomeAction::UseItHere}};
    }
    if (hub.reconnectScheduled) {
        std::vector<HomeButton> buttons{
            {ButtonKind::Filled,
             hub.everOnline ? QStringLiteral("Reconnect now") : QStringLiteral("Try again now"),
             QStringLiteral("reconnect-now"), true, HomeAction::Connect},
            {ButtonKind::Text, corvane::tr(QStringLiteral("Stay offline")), QStringLiteral("stay-offline"),
             true, HomeAction::StayOffline}};
        if (!hub.everOnline && !hub.connectProblem.isEmpty()) {
            buttons.push_back({ButtonKind::Text, corvane::tr(QStringLiteral("Control server settings")),
                               QStringLiteral("open-control-server"), true, HomeAction::OpenSettings});
        }
        return buttons;
    }
    return {{ButtonKind::Filled,
             corvane::tr(hub.connecting ? QStringLiteral("Connecting…") : QStringLiteral("Go online")),
             QStringLiteral("go-online"), !hub.initializing && !hub.connecting, HomeAction::Connect}};
}

std::optional<QDateTime> connectWait(const HubView& hub, const ConnectInput& input) {
    if (hub.hasSession || hub.requesting) {
        return std::nullopt;
    }
    return input.waitUntil;
}

bool connectEnabled(const HubView& hub, const ConnectInput& input) {
    return hub.online && !hub.hasSession && !hub.requesting && !connectWait(hub, input) &&
           !hub.updateRequired;
}

bool connectStatusStale(const HubView& hub, const QString& typed) {
    const QString target = normalizeDeskId(typed);
    return hub.online && !hub.hasSession && !hub.requesting && !hub.lastTarget.isEmpty() &&
           !target.isEmpty() && target != hub.lastTarget;
}

QString connectLabel(bool unattended) {
    return corvane::tr(unattended ? QStringLiteral("Connect unattended") : QStringLiteral("Connect to desk"));
}

QString modeExplanation(bool unattended) {
    return corvane::tr(
        unattended ? QStringLiteral("No one needs to be there. The other desk must be the Corvane app on "
                                    "Windows or Linux with unattended access turned on, while its owner is "
                                    "signed in. Uses this device's trusted key, or asks for the password the "
                                    "owner set.")
                   : QStringLiteral("Someone at the other desk approves the request."));
}

StatusRow connectStatus(const HubView& hub, const QString& typed) {
    if (connectStatusStale(hub, typed)) {
        return {hub.host ? QString() : QStringLiteral("Ready to connect"), TextRole::Muted};
    }
    using unattended::ControllerAuthState;
    StatusRow row{hub.host ? QString() : hub.display, TextRole::Muted};
    switch (hub.controllerAuth) {
        case ControllerAuthState::Pending:
        case ControllerAuthState::Authenticating:
        case ControllerAuthState::PasswordRequired:
        case ControllerAuthState::CodeRequired:
            row.icon = StatusIcon::Key;
            row.role = TextRole::Accent;
            break;
        case ControllerAuthState::Authenticated:
            row.icon = StatusIcon::ShieldTick;
            row.role = TextRole::Green;
            break;
        case ControllerAuthState::LockedOut:
            row.icon = StatusIcon::PadlockClock;
            row.role = TextRole::Warning;
            break;
        case ControllerAuthState::Failed:
        case ControllerAuthState::Unsupported:
            row.icon = StatusIcon::ShieldCrossed;
            row.role = TextRole::Danger;
            break;
        case ControllerAuthState::None:
            break;
    }
    return row;
}

QString requestCountdownText(std::chrono::milliseconds remaining) {
    return QStringLiteral("The person at that desk has ") + formatClock(remaining) +
           QStringLiteral(" to accept.");
}

bool showsRequestCountdown(const HubView& hub) {
    return showsCancelRequest(hub) && hub.requestDeadline.has_value() && !hub.sessionUnattended;
}

bool showsCancelRequest(const HubView& hub) {
    return hub.hasSession && hub.pending && !hub.host;
}

bool showsDownload(const HubView& hub, const QString& typed) {
    return hub.refusalAction == QStringLiteral("update") && !hub.hasSession &&
           !connectStatusStale(hub, typed);
}

UnattendedLine unattendedLine(const HubView& hub) {
    if (hub.policy && hub.policy->enabled && hub.policy->paused) {
        return {QStringLiteral("Unattended access is paused. You approve every incoming request."),
                TextRole::Warning, true};
    }
    if (hub.advertiseUnattended) {
        QStringList parts;
        const int grants = hub.policy ? hub.policy->grants : 0;
        if (grants > 0) {
            parts << QStringLiteral("%1 trusted device%2").arg(grants).arg(grants == 1 ? "" : "s");
        }
        if (hub.policy && hub.policy->password) {
            parts << QStringLiteral("password");
        }
        return {QStringLiteral("Attended requests ask you. Unattended access is on (") +
                    parts.join(QStringLiteral(" and ")) + QStringLiteral(")."),
                TextRole::Muted, false};
    }
    return {QStringLiteral("You approve every incoming request."), TextRole::Muted, false};
}

QString safetyLine(const HubView& hub) {
    return hub.advertiseUnattended
               ? QStringLiteral(
                     "Encrypted screen sessions · Local approval for attended requests · Visible stop "
                     "control")
               : QStringLiteral("Encrypted screen sessions · Local approval · Visible stop control");
}

std::optional<HostStatusLine> hostStatusLine(const HubView& hub) {
    if (hub.host && hub.pending) {
        HostStatusLine line;
        line.request = true;
        line.text = hub.sessionUnattended ? QStringLiteral("Unattended request from ") + hub.peerName
                                          : QStringLiteral("Request from ") + hub.peerName +
                                                QStringLiteral(" is waiting for your answer");
        return line;
    }
    if (hub.hostNotice.isEmpty()) {
        return std::nullopt;
    }
    HostStatusLine line;
    line.text = hub.hostNotice;
    line.missed = hub.hostNotice.startsWith(QStringLiteral("You missed"));
    line.dismissable = true;
    return line;
}

QString noteTime(const QDateTime& time, const QDateTime& now) {
    const QDateTime at = inZone(time);
    const QDateTime today = inZone(now);
    const int hour = at.time().hour();
    QString text = QStringLiteral("%1:%2 %3")
                       .arg(hour % 12 == 0 ? 12 : hour % 12)
                       .arg(at.time().minute(), 2, 10, QLatin1Char('0'))
                       .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
    if (at.date() != today.date()) {
        text =
            QStringLiteral("%1/%2/%3, ").arg(at.date().month()).arg(at.date().day()).arg(at.date().year()) +
            text;
    }
    return text;
}

}  // namespace corvane::ui
