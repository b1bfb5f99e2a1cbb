// The service's lists and its announcement banner in the desk client: their ports and the
// forwards of the screens' calls.
#include <QDesktopServices>

#include "core/quietly.h"
#include "desk/desk_client.h"
#include "lists/announcements.h"
#include "lists/service_lists.h"
#include "platform/preferences.h"

namespace corvane {

void DeskClient::setUpLists() {
    lists_ = std::make_unique<ServiceLists>(ServiceListsPort{
        .online = [this] { return link().online; },
        .api =
            [this](QByteArray method, QString path, std::optional<Json> body) {
                return api(std::move(method), std::move(path), std::move(body));
            },
        .now = [this] { return now(); },
        .historyArrived = [this] { refusalsFromHistory(); },
        .confirmForwardedEnds = [this](Json history,
                                       int count) { return confirmForwardedEnds(std::move(history), count); },
        .refreshHub =
            [this] {
                if (isSatellite()) {
                    quietly(hub()->refresh());
                }
            },
        .accountDevices = [this] { return accountDevices(); },
        .deviceId = [this] { return identity().deviceId; },
        .publicId = [this] { return identity().publicId; },
        .changed = [this] { emit changed(); },
    });
    announcements_ = std::make_unique<Announcements>(AnnouncementsPort{
        .endpoint = [this] { return identity().endpoint; },
        .webOrigin = [this] { return webOrigin(); },
        .signedIn = [this] { return signedIn(); },
        .api =
            [this](QByteArray method, QString path) {
                return api(std::move(method), std::move(path), std::nullopt, ApiAuth::None);
            },
        .shownBoard = [this]() -> AnnouncementBoard& { return hub()->announcements_->board(); },
        .preference = [this](const QString& key) { return preferences_.value(key); },
        .setPreference = [this](const QString& key, const QVariant& value) { setPreference(key, value); },
        .openInBrowser =
            [this](const QUrl& link) {
                return setup_.openInBrowser ? setup_.openInBrowser(link) : QDesktopServices::openUrl(link);
            },
        .changed = [this] { emit changed(); },
    });
}

const Json& DeskClient::addressBook() const {
    return lists_->addressBook();
}
const Json& DeskClient::history() const {
    return lists_->history();
}
const QList<MissedRequest>& DeskClient::missed() const {
    return lists_->missed();
}
int DeskClient::refreshCount() const {
    return lists_->refreshCount();
}
bool DeskClient::addressBookStale() const {
    return lists_->addressBookStale();
}
bool DeskClient::addressBookLoaded() const {
    return lists_->addressBookLoaded();
}
QCoro::Task<> DeskClient::refresh() {
    return lists_->refresh();
}
QCoro::Task<> DeskClient::saveDevice(QString publicId, QString name) {
    return lists_->saveDevice(std::move(publicId), std::move(name));
}
QCoro::Task<> DeskClient::updateDevice(QString id, QString publicId, QString name) {
    return lists_->updateDevice(std::move(id), std::move(publicId), std::move(name));
}
QCoro::Task<> DeskClient::removeDevice(QString id) {
    return lists_->removeDevice(std::move(id));
}
std::optional<QString> DeskClient::deskName(const QString& deskId) const {
    return lists_->deskName(deskId);
}
QList<AccountDevice> DeskClient::otherAccountDevices() const {
    return lists_->otherAccountDevices();
}
std::optional<AccountDevice> DeskClient::accountDeskById(const QString& deskId) const {
    return lists_->accountDeskById(deskId);
}
QCoro::Task<> DeskClient::dismissMissed() {
    return lists_->dismissMissed();
}
void DeskClient::setMissed(QList<MissedRequest> missed) {
    lists_->setMissed(std::move(missed));
}
void DeskClient::adoptHubLists() {
    lists_->adopt(*hub()->lists_);
}

std::optional<Announcement> DeskClient::announcement() const {
    return announcements_->shown();
}
void DeskClient::startAnnouncementPoll() {
    announcements_->startPoll();
}
QCoro::Task<> DeskClient::refreshAnnouncement() {
    return announcements_->refresh();
}
void DeskClient::dismissAnnouncement() {
    announcements_->dismiss();
}
void DeskClient::openAnnouncement() {
    announcements_->open();
}
void DeskClient::announcementFromConfig(const Json* value) {
    announcements_->fromConfig(value);
}
void DeskClient::announcementFromSocket(const Json* value) {
    announcements_->fromSocket(value);
}
void DeskClient::loadDismissals() {
    announcements_->loadDismissals();
}

}  // namespace corvane
