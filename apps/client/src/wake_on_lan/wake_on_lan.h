#pragma once
// Wake-on-LAN for one desk client, in its three roles: the target reports this desk's adapter to
// the service while the user allows it, the helper sends magic packets when the service asks,
// and the waker asks the service to wake another desk of the account and follows that wake.
// Destroying it stops every run still on its way at its next step: none touches it afterwards.
#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "account/account_model.h"
#include "corvane/async/serial_chain.h"
#include "platform/preferences.h"
#include "wake_on_lan/adapter_discovery.h"
#include "wake_on_lan/lifetime.h"
#include "wake_on_lan/magic_sender.h"
#include "wake_on_lan/wake_pacer.h"
#include "wake_on_lan/wol_target.h"

namespace corvane::wol {

// What the desk client provides.
struct WakeOnLanPort {
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    // One request to the service with the device's authorisation, or the account's when account
    // is set; throws ApiError or NetworkError.
    std::function<QCoro::Task<Json>(QByteArray method, QString path, std::optional<Json> body, bool account)>
        api;
    std::function<void()> notify;
    std::function<platform::Preferences&()> preferences;
    std::function<milliseconds()> now;  // since the epoch
    std::function<std::optional<WolTarget>()> discover = discoverWolTarget;
    std::function<std::unique_ptr<PacketSocket>()> packetSocket = udpPacketSocket;
    // This desk's own networks: the helper sends only onto one of them.
    std::function<QList<Ipv4Net>()> ownNetworks = localNetworks;
    std::function<QCoro::Task<>(milliseconds)> sleep;
};

enum class WakePhase { Asking, Sending, Sent, Refused, Failed, Online, StillOffline };

bool isBusy(WakePhase phase);

// One wake of another desk.
struct DeskWake {
    WakePhase phase = WakePhase::Asking;
    QString text;  // the line shown under the desk's wake button
    std::chrono::milliseconds at{0};
    bool operator==(const DeskWake&) const = default;
};

class WakeOnLan {
public:
    using Json = nlohmann::ordered_json;
    using milliseconds = std::chrono::milliseconds;

    static constexpr milliseconds kDiscoveryInterval{300'000};
    static constexpr milliseconds kSendingPoll{1'000};
    static constexpr milliseconds kSendingFor{20'000};
    static constexpr milliseconds kSentPoll{5'000};
    static constexpr milliseconds kSentFor{180'000};

    explicit WakeOnLan(WakeOnLanPort port);
    ~WakeOnLan();
    WakeOnLan(const WakeOnLan&) = delete;
    WakeOnLan& operator=(const WakeOnLan&) = delete;

    // The switch as stored.
    void load();
    QCoro::Task<> onAuthenticated(QStringList features, QString deviceId, QString endpoint, bool accountBound,
                                  std::optional<bool> stored = std::nullopt);
    void onOffline();
    void onSignedOut();

    QCoro::Task<> setEnabled(bool on);
    // Syncs never overlap: each waits for the one running.
    QCoro::Task<> sync(bool force = false);

    // The helper role, for each "wol.wake" message: packets only onto a network that is one of
    // this desk's own (the same address and prefix), and for a machine at most once in 30 s.
    QCoro::Task<> handleWake(Json message);

    // The waker role; afterOnline runs once the desk is online (its failures are ignored).
    QCoro::Task<> wake(AccountDevice device, std::function<QCoro::Task<>()> afterOnline = {});
    // Drops the online lines of desks that went offline again after their wake; whether any was.
    bool forgetEndedWakes(const QList<AccountDevice>& devices, milliseconds refreshStart);

    // Deletes the target through the given request (made with a device token that may no longer
    // be the current one); failures stop silently. Clears the reported state in every case.
    QCoro::Task<> deleteAtService(std::function<QCoro::Task<>()> doDelete, QString deviceId,
                                  QString endpoint);

    // "wolReported:<endpoint>#<deviceId>", or without "#…" when the device id is empty.
    static QString reportedKey(const QString& endpoint, const QString& deviceId);

    bool enabled() const { return enabled_; }
    bool serviceOffers() const { return serviceOffers_; }
    const QString& status() const { return status_; }
    const std::optional<WolTarget>& reported() const { return reported_; }
    std::optional<bool> stored() const { return stored_; }
    std::optional<milliseconds> lastSent() const { return lastSent_; }
    const QHash<QString, DeskWake>& wakes() const { return wakes_; }
    bool online() const { return online_; }
    bool accountBound() const { return accountBound_; }

private:
    QCoro::Task<> runSync(bool force);
    QCoro::Task<> syncEnabled(bool force);
    QCoro::Task<> syncDisabled();
    QCoro::Task<> report(QString wakeId, bool sent, std::optional<QString> reason);
    bool reportedBefore() const;
    void setReportedBefore(bool on, const QString& endpoint, const QString& deviceId);
    // Stores the wake's new phase unless a newer run of the device took over; false then.
    bool setPhase(const QString& deviceId, int run, WakePhase phase, const QString& text);
    bool current(const Lifetime::Watch& watch, const QString& deviceId, int run) const;

    WakeOnLanPort port_;
    bool enabled_ = false;
    bool serviceOffers_ = false;
    QString status_;
    std::optional<WolTarget> reported_;
    std::optional<milliseconds> lastSent_;
    QHash<QString, DeskWake> wakes_;
    QString endpoint_;
    QString deviceId_;
    bool online_ = false;
    bool accountBound_ = false;
    std::optional<bool> stored_;
    std::optional<milliseconds> discoveredAt_;
    std::optional<WolTarget> discovered_;
    SerialChain syncs_;
    QHash<QString, int> wakeRuns_;
    WakePacer pacer_;
    Lifetime lifetime_;
};

}  // namespace corvane::wol
