#pragma once
// What the unattended dialogs decide without a screen: which error a typed password or code gets,
// the password dialog's title, and whether the clipboard still holds an authenticator key.
#include <QString>
#include <chrono>
#include <optional>

namespace corvane::ui {

// The password entry's error, the first failing check winning: the "I understand" tick, the
// password's length, then the repeat; none when it may be saved.
std::optional<QString> passwordEntryError(bool understood, const QString& password, const QString& repeat);

QString passwordDialogTitle(bool passwordSet);

// The sign-in code prompt's error for what was typed; none for six digits, however spaced.
std::optional<QString> signInCodeError(const QString& typed);

// The sign-in prompts' countdown to the host's deadline: "The host waits 0:25 more for the
// password." while time is left, else that the host stopped waiting.
QString signInWaitText(bool password, std::chrono::milliseconds remaining);

// The key of one authenticator setup in the three forms a person may have copied.
struct AuthenticatorKey {
    QString secret;
    QString grouped;
    QString link;
};

// The clipboard text is one of the key's forms, so it must be emptied.
bool clipboardHoldsKey(const QString& clipboard, const AuthenticatorKey& key);

}  // namespace corvane::ui
