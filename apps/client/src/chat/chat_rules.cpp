#include "chat/chat_rules.h"

#include "session/shared_text.h"

namespace corvane {

bool chatSendable(const QString& text) {
    return !text.trimmed().isEmpty() && fitsSharedText(text);
}

QString chatSenderName(const std::optional<QString>& partnerName) {
    if (!partnerName || partnerName->trimmed().isEmpty()) {
        return QStringLiteral("Partner");
    }
    return *partnerName;
}

nlohmann::ordered_json chatMessage(const QString& id, const QString& text, const QDateTime& sentAt) {
    return {{"v", 1},
            {"type", "chat"},
            {"id", id.toStdString()},
            {"text", text.toStdString()},
            {"sentAt", sentAtText(sentAt)}};
}

}  // namespace corvane
