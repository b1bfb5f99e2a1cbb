#pragma once
// What the window says in snack bars about the chat and files of the session on screen: a new
// message from the partner (with "Open") and a file the partner offers (with "Review"; the chat and
// files panel then opens by itself). Each rise of the unread count and each offer is told once.
#include <QList>
#include <QString>
#include <optional>

#include "desktop/note_facts.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

struct AnnounceFacts {
    QString peer;
    std::optional<QString> sessionId;
    int chatUnread = 0;
    // The text of the newest chat message of either side; none while there is no message.
    std::optional<QString> lastMessage;
    // An incoming offer not accepted yet while no received file waits to be saved.
    std::optional<NoteOffer> offer;
    // The chat and files panel shows this client's chat.
    bool chatVisible = false;
};

AnnounceFacts announceFactsOf(DeskClient& client);

struct AnnouncedSnack {
    QString text;
    QString action;
    // The session the snack belongs to: it is dropped when another one is on screen by then.
    std::optional<QString> session;
    // An offer: the chat and files panel opens after the snack while this transfer still waits.
    std::optional<QString> openPanelFor;
    // It tells of a new message, which the chat panel shows once it is open.
    bool message = false;
    bool operator==(const AnnouncedSnack&) const = default;
};

// A notice of a new message told for `toldFor` is read once the chat panel shows that session's
// chat: the window then takes it away rather than repeat what the panel shows.
bool messageNoticeRead(const std::optional<QString>& toldFor, const AnnounceFacts& facts);

// "New message from <peer>: <text>", the text cut to 79 UTF-16 code units and "…" past 80.
QString chatSnackText(const QString& peer, const QString& message);
// "<peer> wants to send you <name> (<size>)".
QString offerSnackText(const QString& peer, const NoteOffer& offer);

class Announcer {
public:
    // Called on every change of the client on screen; what to show after the current frame.
    // `fullscreen`: the session view fills the window, so an offer does not open the panel.
    QList<AnnouncedSnack> announce(const AnnounceFacts& facts, bool fullscreen);

private:
    int announcedChat_ = 0;
    std::optional<QString> announcedOffer_;
};

}  // namespace corvane::ui
