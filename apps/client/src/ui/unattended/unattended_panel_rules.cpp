#include "ui/unattended/unattended_panel_rules.h"

#include "locale/time_zone.h"
#include "ui/unattended/sign_in_attempt_lines.h"

namespace corvane::ui {

namespace {

QString failuresText(int failures, const char* what, int left, const char* refused) {
    return QString::number(failures) + QLatin1String(what) +
           (failures == 1 ? QString() : QStringLiteral("s")) +
           QStringLiteral(" in the last 15 minutes across all devices · ") + QString::number(left) +
           QStringLiteral(" more refuse") + (left == 1 ? QStringLiteral("s") : QString()) +
           QLatin1String(refused);
}

}  // namespace

QString unattendedSwitchLine(const UnattendedFacts& facts) {
    if (facts.unreadable) {
        return QStringLiteral("Unavailable until your settings can be read.");
    }
    if (!facts.enabled) {
        return QStringLiteral(
            "Off. Turn on to let trusted devices or a password open this desk without approval.");
    }
    if (facts.paused) {
        return QStringLiteral("Paused. Nobody can connect unattended until you resume.");
    }
    if (facts.advertised) {
        return QStringLiteral("On. This desk is offered for unattended access while Corvane runs.");
    }
    return QStringLiteral("On, but nothing can sign in yet: trust a device or set a password.");
}

QString totpSwitchLine(const UnattendedFacts& facts) {
    if (facts.totpOn) {
        return QStringLiteral(
            "On. After the password or trusted key, the other device must also enter the current 6-digit "
            "code. The "
            "secret stays on this computer.");
    }
    if (facts.screenMayBeShared) {
        return QStringLiteral(
            "Not while this desk shares its screen or has a request waiting: the other device could see the "
            "key here "
            "or ask for it from the clipboard.");
    }
    return QStringLiteral(
        "Off. Turn on to ask for a code from an authenticator app (such as Google Authenticator or Microsoft "
        "Authenticator) after the password or trusted key.");
}

bool totpSwitchEnabled(const UnattendedFacts& facts) {
    return facts.totpOn || !facts.screenMayBeShared;
}

QString passwordButtonLabel(const UnattendedFacts& facts) {
    if (facts.savingPassword) {
        return QStringLiteral("Saving…");
    }
    return facts.passwordSet ? QStringLiteral("Change password") : QStringLiteral("Set password");
}

QString capabilitySummary(const QStringList& capabilities, bool asks) {
    QStringList labels;
    for (const QString& id : capabilities) {
        QString label;
        if (id == QLatin1String("screen.view")) {
            label = QStringLiteral("view");
        } else if (id == QLatin1String("input.control")) {
            label = QStringLiteral("control");
        } else if (id == QLatin1String("chat")) {
            label = QStringLiteral("chat");
        } else if (id == QLatin1String("files.send")) {
            label = asks ? QStringLiteral("files to this desk (someone here must accept)")
                         : QStringLiteral("files to this desk (saved to Downloads/Corvane)");
        } else if (id == QLatin1String("files.receive")) {
            label = QStringLiteral("files from this desk");
        } else if (id == QLatin1String("clipboard.write")) {
            label = QStringLiteral("clipboard to this desk");
        } else if (id == QLatin1String("clipboard.read")) {
            label = QStringLiteral("clipboard from this desk");
        }
        if (!label.isEmpty() && !labels.contains(label)) {
            labels.append(label);
        }
    }
    return labels.join(QStringLiteral(", "));
}

bool consentNeedsReview(const std::optional<QDateTime>& consentAt, std::optional<int> consentVersion) {
    return !consentAt || consentVersion.value_or(0) < 2;
}

QString consentRecordText(const std::optional<QDateTime>& consentAt, std::optional<int> consentVersion) {
    if (!consentAt) {
        return QStringLiteral("No consent recorded on this device yet.");
    }
    const QString date = inZone(*consentAt).toString(QStringLiteral("yyyy-MM-dd"));
    if (!consentNeedsReview(consentAt, consentVersion)) {
        return QStringLiteral("You agreed to the unattended access warning on ") + date +
               QStringLiteral(" at ") + clock24(*consentAt) + QStringLiteral(".");
    }
    return QStringLiteral("You agreed to an earlier unattended access warning on ") + date +
           QStringLiteral(". The warning has changed: review it and agree again.");
}

std::optional<QString> otherEndpointNote(const std::optional<QString>& policyEndpoint,
                                         const QString& current) {
    if (!policyEndpoint || *policyEndpoint == current) {
        return std::nullopt;
    }
    return QStringLiteral("Configured for ") + *policyEndpoint + QStringLiteral("; not offered on ") +
           current + QStringLiteral(".");
}

QString passwordLine(bool passwordSet, const QStringList& capabilities, bool filesWithoutAsking) {
    if (!passwordSet) {
        return QStringLiteral("No password set. Browsers can connect unattended only with a password.");
    }
    return QStringLiteral("Password set. Allowed: ") + capabilitySummary(capabilities, !filesWithoutAsking) +
           QStringLiteral(
               ". After 5 wrong attempts within 5 minutes a device is locked out for 15 minutes; after 20 "
               "across all devices within 15 minutes the password is refused for 15 minutes.");
}

bool filesStillAsk(const QStringList& capabilities, bool filesWithoutAsking) {
    return capabilities.contains(QStringLiteral("files.send")) && !filesWithoutAsking;
}

QString allDevicesFailuresText(int failures, int left) {
    return failuresText(failures, " failed password", left, " the password for everyone for 15 minutes");
}

QString allDevicesCodeFailuresText(int failures, int left) {
    return failuresText(failures, " wrong authenticator code", left, " codes for everyone for 15 minutes");
}

}  // namespace corvane::ui
