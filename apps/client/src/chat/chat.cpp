#include "chat/chat.h"

#include "chat/chat_rules.h"
#include "core/errors.h"
#include "corvane/json/strict.h"
#include "session/shared_text.h"

namespace corvane {

Chat::Chat(ChatPort port) : port_(std::move(port)) {}

bool Chat::send(const QString& text) {
    if (!port_.allowed() || !chatSendable(text)) {
        return false;
    }
    if (!port_.send(chatMessage(freshMessageId(), text, QDateTime::currentDateTime()))) {
        return false;
    }
    add({QStringLiteral("You"), text, true, QDateTime::currentDateTime()});
    port_.changed();
    return true;
}

void Chat::receive(const nlohmann::ordered_json& message) {
    if (!port_.allowed()) {
        return;
    }
    const nlohmann::ordered_json* textValue = json::member(message, "text");
    if (textValue == nullptr || !textValue->is_string()) {
        throw FormatError(QStringLiteral("The chat message has no text"));
    }
    const QString text = QString::fromStdString(textValue->get<std::string>());
    if (!fitsSharedText(text)) {
        return;
    }
    const nlohmann::ordered_json* id = json::member(message, "id");
    if (id != nullptr && id->is_string()) {
        const QString known = QString::fromStdString(id->get<std::string>());
        if (knownIds_.contains(known)) {
            return;
        }
        knownIds_.insert(known);
        ids_.append(known);
    }
    add({chatSenderName(port_.partnerName()), text, false, QDateTime::currentDateTime()});
    port_.partnerActivity();
    if (!visible_) {
        ++unread_;
    }
    port_.changed();
}

void Chat::clear() {
    messages_.clear();
    ids_.clear();
    knownIds_.clear();
    unread_ = 0;
}

void Chat::setVisible(bool visible) {
    if (visible_ == visible && (!visible || unread_ == 0)) {
        return;
    }
    visible_ = visible;
    if (visible) {
        unread_ = 0;
    }
    port_.changed();
}

void Chat::add(ChatEntry entry) {
    messages_.append(std::move(entry));
    while (messages_.size() > kChatKept) {
        messages_.removeFirst();
    }
    while (ids_.size() > kChatKept) {
        knownIds_.remove(ids_.takeFirst());
    }
}

}  // namespace corvane
