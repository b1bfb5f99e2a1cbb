#pragma once
// The service's lists of one desk client: address book, session history and missed requests, kept
// as the service sent them, and the names desks are known by.
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "account/account_model.h"
#include "lists/missed_requests.h"

namespace corvane {

// What the desk client provides.
struct ServiceListsPort {
    using Json = nlohmann::ordered_json;
    std::function<bool()> online;
    // One request to the service with this desk's credential.
    std::function<QCoro::Task<Json>(QByteArray method, QString path, std::optional<Json> body)> api;
    std::function<std::chrono::milliseconds()> now;
    // A new history arrived: the refusals it shows are taken over.
    std::function<void()> historyArrived;
    // Reports the ends stored before the history of refresh `count` that it still shows live; true
    // when it reported any.
    std::function<QCoro::Task<bool>(Json history, int count)> confirmForwardedEnds;
    // A tab's refresh also refreshes its hub's lists; nothing on the hub itself.
    std::function<void()> refreshHub;
    std::function<QList<AccountDevice>()> accountDevices;
    std::function<QString()> deviceId;
    std::function<QString()> publicId;
    std::function<void()> changed;
};

class ServiceLists : public QObject {
public:
    using Json = nlohmann::ordered_json;

    explicit ServiceLists(ServiceListsPort port);

    const Json& addressBook() const { return addressBook_; }
    const Json& history() const { return history_; }
    const QList<MissedRequest>& missed() const { return missed_; }
    // Raised by every refresh before the history is asked for.
    int refreshCount() const { return refreshCount_; }
    // The address book was received more than 15 s ago.
    bool addressBookStale() const;
    bool addressBookLoaded() const { return addressBookLoadedAt_.has_value(); }
    // Fetches the address book, then the history; nothing while offline.
    QCoro::Task<> refresh();
    QCoro::Task<> saveDevice(QString publicId, QString name);
    QCoro::Task<> updateDevice(QString id, QString publicId, QString name);
    QCoro::Task<> removeDevice(QString id);
    std::optional<QString> deskName(const QString& deskId) const;
    QList<AccountDevice> otherAccountDevices() const;
    std::optional<AccountDevice> accountDeskById(const QString& deskId) const;
    // Clears the missed requests here at once, then at the service.
    QCoro::Task<> dismissMissed();

    // The missed requests the service sent with "authenticated".
    void setMissed(QList<MissedRequest> missed) { missed_ = std::move(missed); }
    // A new tab starts with what its hub shows.
    void adopt(const ServiceLists& hub);

private:
    ServiceListsPort port_;
    Json addressBook_ = Json::array();
    Json history_ = Json::array();
    QList<MissedRequest> missed_;
    std::optional<std::chrono::milliseconds> addressBookLoadedAt_;
    int refreshCount_ = 0;
};

}  // namespace corvane
