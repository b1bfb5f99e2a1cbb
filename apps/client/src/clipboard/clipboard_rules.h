#pragma once
// The rules of clipboard exchange: which direction a session allows, which received messages are
// usable, and why a text may not leave this desk.
#include <QSet>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

// At most this many of the controller's requests await an answer; the oldest are dropped.
inline constexpr int kMaxClipboardRequests = 16;
// Message ids and the ids they answer are at most 128 characters.
inline constexpr std::size_t kMaxClipboardIdUnits = 128;

// Whether clipboard text may leave (sending) or arrive on this side. "clipboard.read" lets the
// controller read the host's clipboard (host to controller), "clipboard.write" lets it write the
// host's (controller to host); nothing moves outside a live session.
bool clipboardAllowed(const QSet<QString>& capabilities, bool live, bool host, bool sending);

// A received "clipboard": an "id" of 1 to 128 characters, a "text" of at most 16 KiB in UTF-8,
// and an "inReplyTo" that is absent, null or a text of at most 128 characters.
bool validClipboard(const nlohmann::ordered_json& message);

// The text, without any white space and upper-cased, contains the secret upper-cased. False for an
// empty secret.
bool holdsAuthenticatorKey(const QString& text, const QString& secret);

enum class ClipboardRefusal { Empty, AuthenticatorKey, TooLong };

// Why this clipboard text may not be sent, checked in this order: empty, holding the secret,
// longer than 16 KiB; none when it may.
std::optional<ClipboardRefusal> clipboardRefusal(const QString& text, const QString& secret);

// The reasons as the sender's status shows them ("Clipboard text not sent: " and the reason) and
// as the host answers a request with them.
QString sendRefusalText(ClipboardRefusal refusal);
QString answerRefusalText(ClipboardRefusal refusal);

// The status a "clipboard.unavailable" leaves: its reason, or "Remote clipboard unavailable"
// without one, cut to 200 characters.
QString unavailableStatus(const nlohmann::ordered_json& message);

}  // namespace corvane
