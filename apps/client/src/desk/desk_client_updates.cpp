// The desk client's routes to the update glue: what it tells the glue about this desk and its tabs,
// and where the glue's changes go.
#include <QDesktopServices>
#include <QStandardPaths>

#include "core/errors.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "unattended/policy.h"
#include "update/http_update_downloader.h"
#include "update/release_lookup.h"
#include "update/update_glue.h"
#include "update/update_rules.h"
#include "update/version.h"
#include "wire/endpoints.h"

namespace corvane {

update::UpdateGlue& DeskClient::updates() const {
    DeskClient* h = const_cast<DeskClient*>(hub());
    if (!h->updates_) {
        update::UpdateLinks links;
        links.endpointKey = [h] { return endpointKey(h->identity().endpoint); };
        links.webOrigin = [h] { return h->webOrigin(); };
        links.blockedReason = [h] { return h->updateBlockedReason(); };
        links.relaunchInBackground = [h] { return h->background_ || h->policy().enabled; };
        links.exitingForUpdate = [h] { return h->exitingForUpdate(); };
        links.quitting = [h](bool quitting) { h->updateQuitting(quitting); };
        links.fetchRelease = [h](update::UpdatePackage package) -> QCoro::Task<Json> {
            co_return co_await h->api("GET", update::releasePath(package), std::nullopt, ApiAuth::None);
        };
        links.open = [h](const QUrl& link) {
            const bool opened =
                h->setup_.openInBrowser ? h->setup_.openInBrowser(link) : QDesktopServices::openUrl(link);
            if (!opened) {
                throw StateError(QStringLiteral("Could not open %1 in your browser.").arg(link.toString()));
            }
        };
        links.updaterParts = [h, links](QObject* owner) {
            update::SelfUpdaterParts parts;
            parts.installer = h->setup_.updateInstaller ? h->setup_.updateInstaller(owner) : nullptr;
            parts.running = update::runningVersion();
            parts.lookup = links.fetchRelease;
            const QString folder = h->setup_.updatesFolder.isEmpty()
                                       ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                                             QStringLiteral("/corvane-update")
                                       : h->setup_.updatesFolder;
            parts.updatesFolder = [folder] { return folder; };
            parts.downloader = new update::HttpUpdateDownloader(
                QStringLiteral("Corvane/") + h->setup_.clientInfo.version, h->setup_.updateTrust, {}, owner);
            parts.releaseKey =
                update::decodeReleaseKey(h->setup_.releaseKey.value_or(update::releasePublicKey()));
            return parts;
        };
        h->updates_ = std::make_unique<update::UpdateGlue>(std::move(links), h->preferences_);
        QObject::connect(h->updates_.get(), &update::UpdateGlue::changed, h, &DeskClient::changed);
        QObject::connect(h, &DeskClient::changed, h->updates_.get(), &update::UpdateGlue::clientChanged);
    }
    return *h->updates_;
}

bool DeskClient::updateRequired() const {
    return updates().required();
}

std::optional<QString> DeskClient::updateBlockedReason() const {
    std::vector<update::BlockFacts> clients;
    const DeskClient* h = hub();
    QList<const DeskClient*> all{h};
    for (const DeskClient* tab : h->hub_.satellites) {
        all << tab;
    }
    for (const DeskClient* client : all) {
        clients.push_back({client->hasSession(), client->hasSession() && client->pending(),
                           client->requesting(), client->ownRequestPending(),
                           client->files_ != nullptr && client->files_->savingFile()});
    }
    return update::blockedReason(clients);
}

}  // namespace corvane
