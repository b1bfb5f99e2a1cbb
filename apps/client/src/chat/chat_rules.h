#pragma once
// The rules of chat messages: what may be sent, who a received one is shown from, the message.
#include <QDateTime>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

// The chat list and the remembered partner ids keep this many, dropping the oldest.
inline constexpr int kChatKept = 200;

// Not blank once trimmed, and at most 16 KiB in UTF-8 as typed.
bool chatSendable(const QString& text);

// The name a partner's message is shown under: its name when that is a text that is not blank,
// else "Partner".
QString chatSenderName(const std::optional<QString>& partnerName);

// {"v": 1, "type": "chat", "id", "text", "sentAt"}.
nlohmann::ordered_json chatMessage(const QString& id, const QString& text, const QDateTime& sentAt);

}  // namespace corvane
