// The service's lists of this desk: address book, session history and missed requests, and the
// names desks are known by.
#include "core/quietly.h"
#include "desk/desk_client.h"
#include "lists/desk_lists.h"
#include "wire/desk_ids.h"

namespace corvane {

namespace {

constexpr milliseconds kAddressBookFresh{15000};

}  // namespace

QCoro::Task<> DeskClient::refresh() {
    if (!link_.online) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    const Json book = co_await api("GET", QStringLiteral("/v1/address-book"));
    if (!guard) {
        co_return;
    }
    const milliseconds bookAt = now();
    // Raised before the history is asked for: ends stored from here on are judged by a later one.
    const int count = ++lists_.refreshCount;
    const Json sessions = co_await api("GET", QStringLiteral("/v1/sessions"));
    if (!guard) {
        co_return;
    }
    lists_.addressBook = listOf(book, {"entries", "devices"});
    lists_.history = listOf(sessions, {"sessions"});
    lists_.addressBookLoadedAt = bookAt;
    refusalsFromHistory();
    emit changed();
    const bool reported = co_await confirmForwardedEnds(lists_.history, count);
    if (!guard) {
        co_return;
    }
    if (reported) {
        // The service has just been told of ends its history still showed as live.
        try {
            co_await refresh();
        } catch (...) {
            // This refresh succeeded; the next one shows the ends.
        }
        if (!guard) {
            co_return;
        }
    }
    if (isSatellite()) {
        quietly(hub()->refresh());
    }
}

bool DeskClient::addressBookStale() const {
    return lists_.addressBookLoadedAt && now() - *lists_.addressBookLoadedAt > kAddressBookFresh;
}

QCoro::Task<> DeskClient::saveDevice(QString publicId, QString name) {
    const Json body = addressBookBody(publicId, name);
    co_await api("POST", QStringLiteral("/v1/address-book"), body);
    co_await refresh();
}

QCoro::Task<> DeskClient::updateDevice(QString id, QString publicId, QString name) {
    const Json body = addressBookBody(publicId, name);
    const QString path = addressBookEntryPath(id);
    co_await api("PATCH", path, body);
    co_await refresh();
}

QCoro::Task<> DeskClient::removeDevice(QString id) {
    const QString path = addressBookEntryPath(id);
    co_await api("DELETE", path);
    co_await refresh();
}

std::optional<QString> DeskClient::deskName(const QString& deskId) const {
    return corvane::deskName(lists_.addressBook, lists_.history, deskId);
}

QList<AccountDevice> DeskClient::otherAccountDevices() const {
    return otherDevices(accountDevices(), identity().deviceId, identity().publicId);
}

std::optional<AccountDevice> DeskClient::accountDeskById(const QString& deskId) const {
    const QString wanted = normalizeDeskId(deskId);
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    for (const AccountDevice& device : otherAccountDevices()) {
        if (device.publicId == wanted) {
            return device;
        }
    }
    return std::nullopt;
}

QCoro::Task<> DeskClient::dismissMissed() {
    lists_.missed.clear();
    emit changed();
    try {
        co_await api("DELETE", QStringLiteral("/v1/devices/me/missed"));
    } catch (...) {
        // The list is gone here; the service drops it with the next batch at the latest.
    }
}

}  // namespace corvane
