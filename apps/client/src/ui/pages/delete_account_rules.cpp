#include "ui/pages/delete_account_rules.h"

namespace corvane::ui {

QStringList deletionBullets(const std::optional<QString>& sessionPeer) {
    QStringList lines;
    if (sessionPeer) {
        lines << QStringLiteral("Your session with %1 ends first.").arg(*sessionPeer);
    }
    lines << QStringLiteral(
                 "Every desk signed in to this account is signed out and removed; their desk IDs stop "
                 "working.")
          << QStringLiteral("Saved devices and the history of those desks are deleted.")
          << QStringLiteral("Signing in again with this email starts a new, empty account.");
    return lines;
}

bool maySendDeletionCode(const DeleteDialogFlags& flags) {
    return !flags.sending && !flags.deleting && (!flags.codeSent || flags.resendLeft == 0);
}

QString sendCodeText(bool sending) {
    return sending ? QStringLiteral("Sending…") : QStringLiteral("Send code");
}

bool canDeleteAccount(const DeleteDialogFlags& flags, bool hasChallenge, const QString& code,
                      int codeLength) {
    return !flags.deleting && !flags.sending && hasChallenge && code.size() == codeLength;
}

QString deleteConfirmText(bool deleting) {
    return deleting ? QStringLiteral("Deleting…") : QStringLiteral("Delete account");
}

}  // namespace corvane::ui
