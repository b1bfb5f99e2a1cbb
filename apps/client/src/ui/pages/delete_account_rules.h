#pragma once
// What the account deletion dialog shows, from the client's deletion facts and the dialog's own
// flags: the explanation before a code was sent, the buttons' texts and when each works.
#include <QString>
#include <QStringList>
#include <optional>

namespace corvane::ui {

struct DeleteDialogFlags {
    bool codeSent = false;  // a code was asked for successfully in this dialog
    bool sending = false;
    bool deleting = false;
    int resendLeft = 0;  // whole seconds until a new code may be asked for
};

// The bullet lines before a code was sent; the first names the peer of a running session.
QStringList deletionBullets(const std::optional<QString>& sessionPeer);

// Asking for a code runs only when none runs, no deletion runs, and either no code was sent yet
// or the wait for a new one is over.
bool maySendDeletionCode(const DeleteDialogFlags& flags);
QString sendCodeText(bool sending);
// "Delete account" needs the client's challenge and exactly codeLength characters typed.
bool canDeleteAccount(const DeleteDialogFlags& flags, bool hasChallenge, const QString& code, int codeLength);
QString deleteConfirmText(bool deleting);

}  // namespace corvane::ui
