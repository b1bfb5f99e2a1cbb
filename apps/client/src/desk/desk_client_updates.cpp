// The desk client's routes to the update glue: what it tells the glue about this desk and its tabs,
// and where the glue's changes go.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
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
    if (!h->parts_->updates) {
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
        h->parts_->updates = std::make_unique<update::UpdateGlue>(std::move(links), h->preferences_);
        QObject::connect(h->parts_->updates.get(), &update::UpdateGlue::changed, h, &DeskClient::changed);
        QObject::connect(h, &DeskClient::changed, h->parts_->updates.get(),
                         &update::UpdateGlue::clientChanged);
    }
    return *h->parts_->updates;
}

bool DeskClient::updateRequired() const {
    return updates().required();
}

std::optional<QString> DeskClient::updateBlockedReason() const {
    std::vector<update::BlockFacts> clients;
    const DeskClient* h = hub();
    QList<const DeskClient*> all{h};
    for (const DeskClient* tab : h->parts_->hub.satellites) {
        all << tab;
    }
    for (const DeskClient* client : all) {
        clients.push_back({client->parts_->slot->hasSession(),
                           client->parts_->slot->hasSession() && client->pending(), client->requesting(),
                           client->parts_->slot->ownRequestPending.has_value(),
                           client->parts_->files != nullptr && client->parts_->files->savingFile()});
    }
    return update::blockedReason(clients);
}

}  // namespace corvane
