#include "ui/unattended/unattended_panel_rules.h"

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

QString allDevicesFailuresText(int failures, int left) {
    return failuresText(failures, " failed password", left, " the password for everyone for 15 minutes");
}

QString allDevicesCodeFailuresText(int failures, int left) {
    return failuresText(failures, " wrong authenticator code", left, " codes for everyone for 15 minutes");
}

}  // namespace corvane::ui
