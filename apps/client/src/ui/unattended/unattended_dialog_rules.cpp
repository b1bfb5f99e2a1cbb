#include "ui/unattended/unattended_dialog_rules.h"

#include <QStringList>

#include "ui/elements/text_formats.h"
#include "ui/host/dialog_lines.h"

#include "unattended/password_hash.h"
#include "wire/desk_ids.h"

namespace corvane::ui {

std::optional<QString> passwordEntryError(bool understood, const QString& password, const QString& repeat) {
    if (!understood) {
        return QStringLiteral("Tick \"I understand\" to save the password.");
    }
    if (!unattended::validPassword(password)) {
        return QStringLiteral("Use at least 10 characters.");
    }
    if (password != repeat) {
        return QStringLiteral("The passwords do not match.");
    }
    return std::nullopt;
}

QString passwordDialogTitle(bool passwordSet) {
    return passwordSet ? QStringLiteral("Change the unattended password")
                       : QStringLiteral("Set an unattended password");
}

std::optional<QString> signInCodeError(const QString& typed) {
    if (normalizeCode(typed)) {
        return std::nullopt;
    }
    return QStringLiteral("Enter the 6 digits of the code.");
}

TotpSetupParts totpSetupParts(bool screenMayBeShared) {
    const bool shown = !screenMayBeShared;
    return {.instruction = shown, .keyAndLink = shown, .codeField = shown, .hiddenNote = !shown};
}

bool clipboardHoldsKey(const QString& clipboard, const AuthenticatorKey& key) {
    if (clipboard.isEmpty()) {
        return false;
    }
    return clipboard == key.secret || clipboard == key.grouped || clipboard == key.link;
}

QString signInWaitText(bool password, std::chrono::milliseconds remaining) {
    const QString what = password ? QStringLiteral("password") : QStringLiteral("code");
    if (remaining.count() <= 0) {
        return QStringLiteral("The host has stopped waiting for the ") + what + QStringLiteral(".");
    }
    return QStringLiteral("The host waits ") + formatClock(remaining) + QStringLiteral(" more for the ") +
           what + QStringLiteral(".");
}

std::optional<QString> sessionEndingNotice(const HostedSession& session, const QString& credentialKey) {
    if (!session.hosts || !session.unattended || session.admittedBy.isEmpty() ||
        session.admittedBy != credentialKey) {
        return std::nullopt;
    }
    return QStringLiteral("Saving ends the current session with ") + session.peerName + QStringLiteral(".");
}

std::optional<QString> capabilityNote(const std::optional<QString>& endingNotice, bool remoteControlLive) {
    QStringList parts;
    if (endingNotice) {
        parts << *endingNotice;
    }
    if (remoteControlLive) {
        parts << pausedInputText();
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QLatin1Char(' '));
}

}  // namespace corvane::ui
