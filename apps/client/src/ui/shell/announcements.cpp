#include "ui/shell/announcements.h"

#include "desk/desk_client.h"
#include "session/host_session.h"
#include "ui/elements/dialog_guards.h"

namespace corvane::ui {

namespace {

constexpr qsizetype kMessageLength = 80;

}  // namespace

AnnounceFacts announceFactsOf(DeskClient& client) {
    const NoteFacts notes = noteFactsOf(client);
    AnnounceFacts facts;
    facts.peer = notes.peer;
    facts.sessionId = currentSessionId(client);
    facts.chatUnread = client.chatUnread();
    if (const QList<ChatEntry>& messages = client.chatMessages(); !messages.isEmpty()) {
        facts.lastMessage = messages.last().text;
    }
    facts.offer = notes.offer;
    facts.chatVisible = client.chatVisible();
    return facts;
}

QString chatSnackText(const QString& peer, const QString& message) {
    const QString text =
        message.size() > kMessageLength ? message.left(kMessageLength - 1) + QStringLiteral("…") : message;
    return QStringLiteral("New message from ") + peer + QStringLiteral(": ") + text;
}

QString offerSnackText(const QString& peer, const NoteOffer& offer) {
    return peer + QStringLiteral(" wants to send you ") + offer.name + QStringLiteral(" (") +
           humanSize(offer.size) + QStringLiteral(")");
}

bool messageNoticeRead(const std::optional<QString>& toldFor, const AnnounceFacts& facts) {
    return toldFor.has_value() && facts.chatVisible && facts.sessionId == toldFor;
}

QList<AnnouncedSnack> Announcer::announce(const AnnounceFacts& facts, bool fullscreen) {
    QList<AnnouncedSnack> shown;
    if (facts.chatUnread == 0) {
        announcedChat_ = 0;
    }
    if (announcedChat_ < facts.chatUnread && facts.lastMessage) {
        announcedChat_ = facts.chatUnread;
        shown.append({chatSnackText(facts.peer, *facts.lastMessage), QStringLiteral("Open"), facts.sessionId,
                      std::nullopt, true});
    }
    if (facts.offer && facts.offer->transferId != announcedOffer_) {
        announcedOffer_ = facts.offer->transferId;
        if (!facts.chatVisible) {
            shown.append({offerSnackText(facts.peer, *facts.offer), QStringLiteral("Review"), facts.sessionId,
                          fullscreen ? std::nullopt : std::optional(facts.offer->transferId)});
        }
    }
    return shown;
}

}  // namespace corvane::ui
