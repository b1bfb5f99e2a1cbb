// The desk client's routes to the update glue: what it tells the glue about this desk and its tabs,
// and where the glue's changes go.
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "unattended/policy.h"
#include "update/release_lookup.h"
#include "update/update_glue.h"
#include "update/update_rules.h"
#include "update/updater_parts.h"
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
        links.open = update::browserOpener(h->setup_.openInBrowser);
        links.updaterParts = update::updaterPartsFrom(
            {h->setup_.updateInstaller, h->setup_.clientInfo.version, h->setup_.updateTrust,
             h->setup_.releaseKey, h->setup_.updatesFolder, links.fetchRelease});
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
