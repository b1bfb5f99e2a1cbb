#pragma once
// A desk client's chat with its session partner: the messages of the current (or last) session,
// the partner's message ids already shown, and the count of messages not seen yet. Lives with the
// client; a new session empties it, so the last chat stays readable after its session ended.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

struct ChatEntry {
    QString sender;  // "You" for this side's messages, else the partner's name
    QString text;    // exactly as typed or received
    bool self = false;
    QDateTime at;  // local time it was added
};

// What the desk client provides.
struct ChatPort {
    // A live session whose capabilities hold "chat", on the host an authorised one.
    std::function<bool()> allowed;
    // Puts a message on the control channel; false when the channel could not take it.
    std::function<bool(const nlohmann::ordered_json&)> send;
    // The partner's name as the session names it; none when it is not a text.
    std::function<std::optional<QString>()> partnerName;
    // A message from the partner counts as activity for the inactivity limit.
    std::function<void()> partnerActivity;
    std::function<void()> changed;
};

class Chat {
public:
    explicit Chat(ChatPort port);

    // Sends one message. False when nothing was sent: chat is not allowed now, the text is blank
    // or longer than 16 KiB, or the control channel is not open; only a sent message is listed.
    bool send(const QString& text);
    // The partner's "chat". Throws FormatError when its "text" is not a text.
    void receive(const nlohmann::ordered_json& message);
    // A new session: the list, the ids and the unread count start empty.
    void clear();

    const QList<ChatEntry>& messages() const { return messages_; }
    int unread() const { return unread_; }
    bool visible() const { return visible_; }
    // The screens show this client's chat or stop showing it; showing it reads every message.
    void setVisible(bool visible);

private:
    void add(ChatEntry entry);

    ChatPort port_;
    QList<ChatEntry> messages_;
    QStringList ids_;  // oldest first
    QSet<QString> knownIds_;
    int unread_ = 0;
    bool visible_ = false;
};

}  // namespace corvane
