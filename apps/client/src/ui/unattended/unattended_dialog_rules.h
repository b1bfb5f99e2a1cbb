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

// What this desk's running session means for a credential whose capabilities are being edited.
struct HostedSession {
    bool hosts = false;       // this desk hosts a session
    bool unattended = false;  // and it is unattended
    QString admittedBy;       // the credential key that admitted it: "device:<id>" or "password:<id>"
    QString peerName;
};

// "Saving ends the current session with <peer>." when the session was admitted by exactly that
// credential; else none.
std::optional<QString> sessionEndingNotice(const HostedSession& session, const QString& credentialKey);

// The capability dialog's note: the session-ending notice and, while a controller has keyboard and
// mouse, the sentence that they wait, joined with one space; none when both are absent.
std::optional<QString> capabilityNote(const std::optional<QString>& endingNotice, bool remoteControlLive);

// The key of one authenticator setup in the three forms a person may have copied.
struct AuthenticatorKey {
    QString secret;
    QString grouped;
    QString link;
};

// What the authenticator setup shows. While this screen may be shared the key and the link are
// hidden, and so is everything that only works with them: the instruction to enter or paste them,
// the clipboard note and the code field; the line that says why stands in their place.
struct TotpSetupParts {
    bool instruction = false;  // "In your authenticator app, add an account by entering this key …"
    bool keyAndLink = false;   // the key and the link with their copy buttons, and the clipboard note
    bool codeField = false;    // "Code shown in the app now"
    bool hiddenNote = false;   // "This screen is being shared, so the key is hidden. …"
};
TotpSetupParts totpSetupParts(bool screenMayBeShared);

// The clipboard text is one of the key's forms, so it must be emptied.
bool clipboardHoldsKey(const QString& clipboard, const AuthenticatorKey& key);

}  // namespace corvane::ui
