#pragma once
// Where screenshots and chat transcripts go when the user chose no folder. Neither function
// creates the folder; the writers do.
#include <QString>

namespace corvane {

struct UserFolders {
    QString pictures;  // empty when the user has none
    QString downloads;
    QString documents;
};

// The user's standard folders on this machine.
UserFolders standardUserFolders();

// "Corvane" inside Pictures when it exists, else inside Downloads, else inside Documents.
QString defaultCaptureFolder(const UserFolders& folders);
// "Corvane chats" inside Documents.
QString defaultChatFolder(const UserFolders& folders);

}  // namespace corvane
