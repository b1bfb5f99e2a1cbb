#pragma once
// This desk's identity at the service: the endpoint and name, the device id and token the service
// issued and their record in the secure store, what was last registered, and the blocked state.
// Registration asks the service through the port; the identity itself never talks to the network.
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "platform/secure_store.h"
#include "presence/identity_record.h"

namespace corvane {

struct IdentityState {
    QString endpoint;
    QString deviceName;
    QString publicId;
    QString deviceId;
    QString deviceToken;
    std::optional<QString> storedPublicId;
    std::optional<QString> storedPublicIdEndpoint;
    std::optional<IdentityRecord> identityRecord;          // issued, but the store failed to keep it
    std::optional<IdentityRecord> identityRecordEndpoint;  // as last read from or written to the store
    int keyringWaits = 0;
    std::optional<QString> registeredName;
    std::optional<QStringList> registeredCapabilities;
    bool boundToAccount = false;
    bool otherAccount = false;
    bool reRegistered = false;
    bool unattendedAdvertised = false;
    QString blockedText;
    std::optional<QString> blockedEndpoint;
    QString configuredWebOrigin;
    bool relayOnly = false;
};

struct DeskIdentityPort {
    // Something a person can see changed (the keyring wait began or ended).
    std::function<void()> changed;
    // One request to the service (method, path, body, credentials).
    std::function<QCoro::Task<nlohmann::ordered_json>(QByteArray, QString,
                                                      std::optional<nlohmann::ordered_json>, ApiAuth)>
        api;
    // What this desk offers as host, in the order the service registers them.
    std::function<QStringList()> capabilities;
    // The credentials a registration goes with.
    std::function<ApiAuth()> registerAuth;
    // This desk offers unattended access at the current service.
    std::function<bool()> advertiseUnattended;
    // The device of a refused identity leaves its account without the account's help: what the
    // service keeps for it under its token goes too. Never fails.
    std::function<QCoro::Task<>(QString token, QString deviceId)> leaveAccount;
    // This desk is no longer known to an account.
    std::function<void()> accountGone;
};

class DeskIdentity {
public:
    using Json = nlohmann::ordered_json;

    DeskIdentity(platform::SecureStore& secrets, DeskIdentityPort port);

    IdentityState& state() { return state_; }
    const IdentityState& state() const { return state_; }

    // Runs one secure-store operation; once it has taken a second keyringWaits counts it, so the
    // shell can show that it waits for the desktop keyring. A store failure is KeyringUnavailable.
    template <typename T>
    QCoro::Task<T> keyringWait(QCoro::Task<T> operation);
    QCoro::Task<std::optional<QString>> keyringRead(QString key);
    QCoro::Task<> keyringWrite(QString key, QString value);
    QCoro::Task<> keyringRemove(QString key);
    // The store's key of the identity at the current endpoint.
    QString identityKey() const;
    // Stores an issued identity; when the store fails it is kept here (and presented first at the
    // next registration) and KeyringUnavailable is thrown.
    QCoro::Task<> keepIdentity(QString deviceId, QString token);
    // Proves the store can be written before the service is asked for a new identity.
    QCoro::Task<> checkKeyring();
    // Best effort: the stored identity goes, and the next registration is a new desk.
    QCoro::Task<> forgetIdentity();

    // Registers with the stored (or kept) identity; one the service refuses is dropped and the desk
    // registers anew, noting reRegistered (and otherAccount when another account owns it).
    QCoro::Task<Json> registerDesk();
    // Registers the known identity under name, keeping a rotated token.
    QCoro::Task<> registerAgain(QString name, bool unattended);
    Json registerBody(const QString& name, const QStringList& capabilities, const QString& deviceId,
                      const QString& token, bool unattended) const;
    void registered(const QString& name, const QStringList& capabilities, ApiAuth auth);
    // The name or capabilities differ from the last registration.
    bool detailsChanged() const;

    // The service blocked this desk at the current endpoint.
    void block(const QString& text);
    QString blockedNotice() const;
    QString webOrigin() const;
    QString derivedWebOrigin() const;

private:
    QCoro::Task<Json> registerOnce(std::optional<IdentityRecord> identity, bool unattended);

    platform::SecureStore& secrets_;
    DeskIdentityPort port_;
    IdentityState state_;
};

template <typename T>
QCoro::Task<T> DeskIdentity::keyringWait(QCoro::Task<T> operation) {
    bool slow = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this, &slow] {
        slow = true;
        ++state_.keyringWaits;
        port_.changed();
    });
    timer.start(1000);
    struct Done {
        DeskIdentity* identity;
        QTimer& timer;
        bool& slow;
        ~Done() {
            timer.stop();
            if (slow) {
                --identity->state_.keyringWaits;
                identity->port_.changed();
            }
        }
    } done{this, timer, slow};
    try {
        co_return co_await std::move(operation);
    } catch (const platform::SecureStoreError& failure) {
        throw KeyringUnavailable(QString::fromStdString(failure.what()));
    }
}

}  // namespace corvane
