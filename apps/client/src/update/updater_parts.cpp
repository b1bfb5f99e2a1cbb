#include "update/updater_parts.h"

#include <QDesktopServices>
#include <QStandardPaths>

#include "core/errors.h"
#include "update/http_update_downloader.h"
#include "update/release_manifest.h"
#include "update/version.h"

namespace corvane::update {

std::function<SelfUpdaterParts(QObject* owner)> updaterPartsFrom(UpdaterSource source) {
    return [source = std::move(source)](QObject* owner) {
        SelfUpdaterParts parts;
        parts.installer = source.installer ? source.installer(owner) : nullptr;
        parts.running = runningVersion();
        parts.lookup = source.lookup;
        const QString folder = source.updatesFolder.isEmpty()
                                   ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                         QStringLiteral("/corvane-update")
                                   : source.updatesFolder;
        parts.updatesFolder = [folder] { return folder; };
        parts.downloader =
            new HttpUpdateDownloader(QStringLiteral("Corvane/") + source.appVersion, source.trust, {}, owner);
        parts.releaseKey = decodeReleaseKey(source.releaseKey.value_or(releasePublicKey()));
        return parts;
    };
}

std::function<void(const QUrl&)> browserOpener(std::function<bool(const QUrl&)> opener) {
    return [opener = std::move(opener)](const QUrl& link) {
        const bool opened = opener ? opener(link) : QDesktopServices::openUrl(link);
        if (!opened) {
            throw StateError(QStringLiteral("Could not open %1 in your browser.").arg(link.toString()));
        }
    };
}

}  // namespace corvane::update
