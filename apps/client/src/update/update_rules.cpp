#include "update/update_rules.h"

namespace corvane::update {

std::optional<QString> blockedReason(const std::vector<BlockFacts>& clients) {
    const QString answered = QStringLiteral("Update now is available once the request is answered.");
    for (const BlockFacts& client : clients) {
        if (client.hasSession) {
            return client.requested ? answered
                                    : QStringLiteral("Update now is available once this session ends.");
        }
        if (client.requesting || client.awaitingSession) {
            return answered;
        }
        if (client.savingFile) {
            return QStringLiteral("Update now is available once the received file is saved.");
        }
    }
    return std::nullopt;
}

std::pair<QString, QString> autoUpdateWords(UpdatePackage package, bool unattendedSetup) {
    const QString install = QStringLiteral("Install updates automatically");
    const QString download = QStringLiteral("Download updates automatically");
    const QString asks = QStringLiteral("Off: Corvane asks first. On: a new version is downloaded");
    const QString installs =
        asks + QStringLiteral(", verified and installed while no session is live, and Corvane restarts.");
    switch (package) {
        case UpdatePackage::linuxTarball:
            return {install, installs};
        case UpdatePackage::windowsSetup:
            if (unattendedSetup) {
                return {install, installs};
            }
            return {
                download,
                asks + QStringLiteral(" and verified while no session is live; installing it needs Windows' "
                                      "administrator confirmation, so Corvane asks before installing it.")};
        case UpdatePackage::macosZip:
            return {install,
                    installs + QStringLiteral(" Where only a disk image is published, it is downloaded and "
                                              "verified, and Corvane asks before opening it.")};
        case UpdatePackage::linuxDeb:
            return {download,
                    asks + QStringLiteral(" and verified while no session is live; installing it needs your "
                                          "password, so Corvane asks before installing it.")};
        case UpdatePackage::macosDmg:
            return {
                download,
                asks + QStringLiteral(" and verified while no session is live; installing it means dragging "
                                      "Corvane into Applications, so Corvane asks before installing it.")};
        case UpdatePackage::androidApk:
            return {
                download,
                asks + QStringLiteral(" and verified while no session is live; Android asks you to confirm "
                                      "every install, so Corvane asks before installing it.")};
    }
    return {download, asks};
}

}  // namespace corvane::update
