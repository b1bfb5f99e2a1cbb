#pragma once
// What the desktop notes read of one desk client: its waiting file offer, its partner's newest chat
// message, its live session and the newest file it saved.
#include <QDateTime>
#include <QString>
#include <optional>

namespace corvane {

class DeskClient;

struct NoteOffer {
    QString transferId;
    QString name;
    qint64 size = 0;
};

// A chat message told apart from every other of the client: its place in the session's list, when
// it was added and its text.
struct NoteMessage {
    int index = 0;
    QDateTime at;
    QString text;
    bool operator==(const NoteMessage&) const = default;
};

struct NoteSaved {
    QString name;
    QString folder;
    QString label;  // "Downloads" when the folder has no label of its own
};

struct NoteFacts {
    QString peer;
    // An incoming offer not accepted yet while no received file waits to be saved.
    std::optional<NoteOffer> offer;
    // The newest message from the partner.
    std::optional<NoteMessage> partnerMessage;
    // The id of a session that is not a waiting request.
    std::optional<QString> liveSessionId;
    int savedCount = 0;
    // The newest file written to a folder.
    std::optional<NoteSaved> saved;
};

NoteFacts noteFactsOf(DeskClient& client);

}  // namespace corvane
