#include "clipboard/clipboard_rules.h"

#include "corvane/json/strict.h"
#include "session/shared_text.h"

namespace corvane {

namespace {

constexpr int kMaxUnavailableStatus = 200;

}  // namespace

bool clipboardAllowed(const QSet<QString>& capabilities, bool live, bool host, bool sending) {
    if (!live) {
        return false;
    }
    return capabilities.contains(host == sending ? QStringLiteral("clipboard.read")
                                                 : QStringLiteral("clipboard.write"));
}

bool validClipboard(const nlohmann::ordered_json& message) {
    const auto id = json::text(message, "id", kMaxClipboardIdUnits);
    if (!id || id->empty()) {
        return false;
    }
    const nlohmann::ordered_json* text = json::member(message, "text");
    if (text == nullptr || !text->is_string() ||
        !fitsSharedText(QString::fromStdString(text->get<std::string>()))) {
        return false;
    }
    const nlohmann::ordered_json* reply = json::member(message, "inReplyTo");
    return reply == nullptr || reply->is_null() ||
           json::text(message, "inReplyTo", kMaxClipboardIdUnits).has_value();
}

bool holdsAuthenticatorKey(const QString& text, const QString& secret) {
    if (secret.isEmpty()) {
        return false;
    }
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace()) {
            compact.append(c);
        }
    }
    return compact.toUpper().contains(secret.toUpper());
}

std::optional<ClipboardRefusal> clipboardRefusal(const QString& text, const QString& secret) {
    if (text.isEmpty()) {
        return ClipboardRefusal::Empty;
    }
    if (holdsAuthenticatorKey(text, secret)) {
        return ClipboardRefusal::AuthenticatorKey;
    }
    if (!fitsSharedText(text)) {
        return ClipboardRefusal::TooLong;
    }
    return std::nullopt;
}

QString sendRefusalText(ClipboardRefusal refusal) {
    switch (refusal) {
        case ClipboardRefusal::Empty:
            return QStringLiteral("your clipboard has no text");
        case ClipboardRefusal::AuthenticatorKey:
            return QStringLiteral("it holds this desk's authenticator key");
        case ClipboardRefusal::TooLong:
            break;
    }
    return QStringLiteral("it exceeds 16 KiB");
}

QString answerRefusalText(ClipboardRefusal refusal) {
    switch (refusal) {
        case ClipboardRefusal::Empty:
            return QStringLiteral("The remote clipboard has no text");
        case ClipboardRefusal::AuthenticatorKey:
            return QStringLiteral(
                "The remote clipboard holds that desk's authenticator key, which is never sent");
        case ClipboardRefusal::TooLong:
            break;
    }
    return QStringLiteral("The remote clipboard text exceeds 16 KiB");
}

QString unavailableStatus(const nlohmann::ordered_json& message) {
    const nlohmann::ordered_json* reason = json::member(message, "reason");
    const QString text = reason != nullptr && reason->is_string()
                             ? QString::fromStdString(reason->get<std::string>())
                             : QStringLiteral("Remote clipboard unavailable");
    return text.left(kMaxUnavailableStatus);
}

}  // namespace corvane
