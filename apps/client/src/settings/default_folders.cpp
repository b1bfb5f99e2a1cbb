#include "settings/default_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace corvane {

namespace {

QString existingFolder(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

}  // namespace

UserFolders standardUserFolders() {
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty()) {
        documents = QDir::homePath();
    }
    return {existingFolder(QStandardPaths::PicturesLocation),
            existingFolder(QStandardPaths::DownloadLocation), documents};
}

QString defaultCaptureFolder(const UserFolders& folders) {
    const QString base = !folders.pictures.isEmpty()    ? folders.pictures
                         : !folders.downloads.isEmpty() ? folders.downloads
                                                        : folders.documents;
    return QDir(base).filePath(QStringLiteral("Corvane"));
}

QString defaultChatFolder(const UserFolders& folders) {
    return QDir(folders.documents).filePath(QStringLiteral("Corvane chats"));
}

}  // namespace corvane
