// The service's lists and its announcement banner in the desk client: their ports and the
// forwards of the screens' calls.
#include <QDesktopServices>

#include "core/quietly.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "lists/announcements.h"
#include "lists/service_lists.h"
#include "platform/preferences.h"

namespace corvane {

void DeskClient::setUpLists() {
    parts_->lists = std::make_unique<ServiceLists>(ServiceListsPort{
        .online = [this] { return link().online; },
        .api =
            [this](QByteArray method, QString path, std::optional<Json> body) {
                return api(std::move(method), std::move(path), std::move(body));
            },
        .now = [this] { return now(); },
        .historyArrived = [this] { parts_->slot->refusalsFromHistory(history()); },
        .confirmForwardedEnds =
            [this](Json history, int count) {
                return parts_->ending->confirmForwardedEnds(std::move(history), count);
            },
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
    parts_->announcements = std::make_unique<Announcements>(AnnouncementsPort{
        .endpoint = [this] { return identity().endpoint; },
        .webOrigin = [this] { return webOrigin(); },
        .signedIn = [this] { return signedIn(); },
        .api =
            [this](QByteArray method, QString path) {
                return api(std::move(method), std::move(path), std::nullopt, ApiAuth::None);
            },
        .shownBoard = [this]() -> AnnouncementBoard& { return hub()->parts_->announcements->board(); },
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
    return parts_->lists->addressBook();
}
const Json& DeskClient::history() const {
    return parts_->lists->history();
}
const QList<MissedRequest>& DeskClient::missed() const {
    return parts_->lists->missed();
}
int DeskClient::refreshCount() const {
    return parts_->lists->refreshCount();
}
bool DeskClient::addressBookStale() const {
    return parts_->lists->addressBookStale();
}
bool DeskClient::addressBookLoaded() const {
    return parts_->lists->addressBookLoaded();
}
QCoro::Task<> DeskClient::refresh() {
    return parts_->lists->refresh();
}
QCoro::Task<> DeskClient::saveDevice(QString publicId, QString name) {
    return parts_->lists->saveDevice(std::move(publicId), std::move(name));
}
QCoro::Task<> DeskClient::updateDevice(QString id, QString publicId, QString name) {
    return parts_->lists->updateDevice(std::move(id), std::move(publicId), std::move(name));
}
QCoro::Task<> DeskClient::removeDevice(QString id) {
    return parts_->lists->removeDevice(std::move(id));
}
std::optional<QString> DeskClient::deskName(const QString& deskId) const {
    return parts_->lists->deskName(deskId);
}
QList<AccountDevice> DeskClient::otherAccountDevices() const {
    return parts_->lists->otherAccountDevices();
}
std::optional<AccountDevice> DeskClient::accountDeskById(const QString& deskId) const {
    return parts_->lists->accountDeskById(deskId);
}
QCoro::Task<> DeskClient::dismissMissed() {
    return parts_->lists->dismissMissed();
}

std::optional<Announcement> DeskClient::announcement() const {
    return parts_->announcements->shown();
}
void DeskClient::startAnnouncementPoll() {
    parts_->announcements->startPoll();
}
QCoro::Task<> DeskClient::refreshAnnouncement() {
    return parts_->announcements->refresh();
}
void DeskClient::dismissAnnouncement() {
    parts_->announcements->dismiss();
}
void DeskClient::openAnnouncement() {
    parts_->announcements->open();
}
}  // namespace corvane
