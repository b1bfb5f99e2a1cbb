#include "lists/service_lists.h"

#include <QPointer>

#include "lists/desk_lists.h"
#include "wire/desk_ids.h"

namespace corvane {

namespace {

using std::chrono::milliseconds;

constexpr milliseconds kAddressBookFresh{15000};

}  // namespace

ServiceLists::ServiceLists(ServiceListsPort port) : port_(std::move(port)) {}

QCoro::Task<> ServiceLists::refresh() {
    if (!port_.online()) {
        co_return;
    }
    QPointer<ServiceLists> guard(this);
    const Json book = co_await port_.api("GET", QStringLiteral("/v1/address-book"), std::nullopt);
    if (!guard) {
        co_return;
    }
    const milliseconds bookAt = port_.now();
    // Raised before the history is asked for: ends stored from here on are judged by a later one.
    const int count = ++refreshCount_;
    const Json sessions = co_await port_.api("GET", QStringLiteral("/v1/sessions"), std::nullopt);
    if (!guard) {
        co_return;
    }
    addressBook_ = listOf(book, {"entries", "devices"});
    history_ = listOf(sessions, {"sessions"});
    addressBookLoadedAt_ = bookAt;
    port_.historyArrived();
    port_.changed();
    const bool reported = co_await port_.confirmForwardedEnds(history_, count);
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
    port_.refreshHub();
}

bool ServiceLists::addressBookStale() const {
    return addressBookLoadedAt_ && port_.now() - *addressBookLoadedAt_ > kAddressBookFresh;
}

QCoro::Task<> ServiceLists::saveDevice(QString publicId, QString name) {
    const Json body = addressBookBody(publicId, name);
    co_await port_.api("POST", QStringLiteral("/v1/address-book"), body);
    co_await refresh();
}

QCoro::Task<> ServiceLists::updateDevice(QString id, QString publicId, QString name) {
    const Json body = addressBookBody(publicId, name);
    const QString path = addressBookEntryPath(id);
    co_await port_.api("PATCH", path, body);
    co_await refresh();
}

QCoro::Task<> ServiceLists::removeDevice(QString id) {
    const QString path = addressBookEntryPath(id);
    co_await port_.api("DELETE", path, std::nullopt);
    co_await refresh();
}

std::optional<QString> ServiceLists::deskName(const QString& deskId) const {
    return corvane::deskName(addressBook_, history_, deskId);
}

QList<AccountDevice> ServiceLists::otherAccountDevices() const {
    return otherDevices(port_.accountDevices(), port_.deviceId(), port_.publicId());
}

std::optional<AccountDevice> ServiceLists::accountDeskById(const QString& deskId) const {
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

QCoro::Task<> ServiceLists::dismissMissed() {
    missed_.clear();
    port_.changed();
    try {
        co_await port_.api("DELETE", QStringLiteral("/v1/devices/me/missed"), std::nullopt);
    } catch (...) {
        // The list is gone here; the service drops it with the next batch at the latest.
    }
}

void ServiceLists::adopt(const ServiceLists& hub) {
    addressBook_ = hub.addressBook_;
    history_ = hub.history_;
}

}  // namespace corvane
