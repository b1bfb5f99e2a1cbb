#pragma once
// Which desktop notes the main window raises while it is not in front, and when it takes them back:
// a file offer waiting for an answer and a new chat message (both also ask for attention), a file
// saved into a folder, and a request for this computer's sound. Clicks on the notes come back as
// what the window should do.
#include <QHash>
#include <QList>
#include <QSet>
#include <functional>
#include <optional>

#include "desktop/desk_attention.h"
#include "desktop/note_facts.h"

namespace corvane {

class DesktopNotes {
public:
    // `windowFocused` tells whether the main window is the one in front.
    DesktopNotes(DeskAttention& attention, std::function<bool()> windowFocused);

    struct Client {
        const void* key;  // the desk client, only told apart from the others
        NoteFacts facts;
    };

    // A saved file of the client on screen: the window shows it in a snack bar with "Open folder".
    std::function<void(const NoteSaved& saved, const std::optional<QString>& sessionId)> onSaved;

    // Files saved before the window watched count as told.
    void savedTold(const void* key, int savedCount);
    // After every change of the clients: `clients` the hub first, then its satellites in tab order.
    void changed(const QList<Client>& clients, const void* onScreen);
    // The host's person is asked for this computer's sound; `stillAsked` tells afterwards whether
    // that request is still open.
    void soundRequested(const QString& requestId, const QString& title, const QString& body,
                        const std::function<bool()>& stillAsked);
    void soundRequestDone(const QString& requestId);
    // The window came to the front: the notes stay, but no longer ask for attention.
    void focusGained();

    // A click on a note. For a saved file: the folder to open (once). Otherwise none, and the note
    // no longer counts as drawing attention.
    std::optional<QString> clicked(const QString& id);

    bool drawsAttention(const QString& id) const { return shownNotes_.contains(id); }

private:
    void session(const Client& client);
    void withdraw(const QString& id);

    DeskAttention& attention_;
    std::function<bool()> windowFocused_;
    QSet<QString> shownNotes_;
    QHash<QString, QString> savedFolders_;
    int savedNoteCount_ = 0;
    // Per client: the offer last looked at, the offer whose note is shown, the partner's message
    // last looked at, and the saved files already told.
    QHash<const void*, QString> offerSeen_;
    QHash<const void*, QString> offerNotified_;
    QHash<const void*, NoteMessage> chatNotified_;
    QHash<const void*, int> savedFilesTold_;
};

}  // namespace corvane
