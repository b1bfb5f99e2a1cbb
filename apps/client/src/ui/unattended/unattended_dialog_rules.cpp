#include "ui/unattended/unattended_dialog_rules.h"

#include "ui/elements/text_formats.h"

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

}  // namespace corvane::ui
