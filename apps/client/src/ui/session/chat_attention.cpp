#include "ui/session/chat_attention.h"

#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "files/incoming_file.h"

namespace corvane::ui {

ChatAttention chatAttention(DeskClient& client) {
    const files::FileTransfer& files = client.files();
    const files::IncomingFile* incoming = files.incomingFile();
    return ChatAttention{
        .unread = client.chatUnread(),
        .offerWaiting = incoming != nullptr && !incoming->accepted() && !files.savingFile(),
    };
}

}  // namespace corvane::ui
