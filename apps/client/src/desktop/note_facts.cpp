#include "desktop/note_facts.h"

#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "files/incoming_file.h"
#include "session/session_id.h"

namespace corvane {

NoteFacts noteFactsOf(DeskClient& client) {
    NoteFacts facts;
    facts.peer = client.peerName();
    const files::FileTransfer& files = client.files();
    const files::IncomingFile* incoming = files.incomingFile();
    if (incoming != nullptr && !incoming->accepted() && !files.keptFile().has_value()) {
        facts.offer = NoteOffer{incoming->transferId(), incoming->name(), incoming->size()};
    }
    const QList<ChatEntry>& messages = client.chatMessages();
    for (int i = static_cast<int>(messages.size()) - 1; i >= 0; --i) {
        if (!messages[i].self) {
            facts.partnerMessage = NoteMessage{i, messages[i].at, messages[i].text};
            break;
        }
    }
    if (const auto id = knownSessionIdOf(client.session()); id && !client.pending()) {
        facts.liveSessionId = id;
    }
    facts.savedCount = files.savedCount();
    if (const auto& saved = files.lastSaved(); saved && saved->folder) {
        facts.saved =
            NoteSaved{saved->name, *saved->folder, saved->folderLabel.value_or(QStringLiteral("Downloads"))};
    }
    return facts;
}

}  // namespace corvane
