// File transfer's place in the desk client: it follows the client's session, reads the session's
// files channel and hears of changed capabilities; the screens reach it through files().
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "files/disk_files.h"
#include "files/file_dialogs.h"
#include "files/file_transfer.h"
#include "files/unattended_grant.h"
#include "live/live_features.h"
#include "unattended/unattended_access.h"

namespace corvane {

void DeskClient::setUpFiles() {
    files::FileTransferPort port{
        .sessionId =
            [this] {
                return parts_->slot->hasSession() && !ending() ? parts_->slot->sessionId() : QString();
            },
        .pending = [this] { return pending(); },
        .host = [this] { return host(); },
        .hostAuthorized = [this] { return hostAuthorized(); },
        .sessionUnattended = [this] { return sessionUnattended(); },
        .capabilities = [this] { return capabilities(); },
        .peerRawName = [this] { return parts_->slot->peerRawName(); },
        .peerName = [this] { return peerName(); },
        .noteActivity = [this] { parts_->live->noteActivity(); },
        .notify = [this](const QString& text) { notify(text); },
        .localNotify = [this](const QString& text) { localNotify(text); },
        .changed = [this] { emit changed(); },
        .grantAllowsFiles = [this] { return files::grantTakesFilesFor(policy(), unattendedGrantKey()); },
    };
    parts_->files = std::make_unique<files::FileTransfer>(std::move(port), *clock_);
    parts_->files->downloadsDirectory = files::downloadsFolder;
    parts_->files->freeBytes = files::freeBytesOf;
    parts_->files->markSaved = [this](const QString& path) {
        return files::markDownloaded(path, webOrigin());
    };
    parts_->files->pickFiles = files::pickFilesWithDialog;
    parts_->files->chooseSaveLocation = files::saveLocationWithDialog;
    QObject::connect(this, &DeskClient::permissionsChanged, parts_->files.get(),
                     &files::FileTransfer::permissionsChanged);
}

}  // namespace corvane
