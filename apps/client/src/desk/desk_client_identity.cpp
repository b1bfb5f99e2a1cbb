// This desk's identity at the service: the secure store, registration, name and endpoint.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "platform/secure_store.h"
#include "unattended/device_identity.h"
#include "unattended/unattended_store.h"
#include "wire/endpoint.h"
#include "wire/endpoints.h"
#include "wire/names.h"

namespace corvane {

// Runs one secure-store operation; once it has taken a second the shell shows that it waits for
// the desktop keyring.
template <typename T>
QCoro::Task<T> DeskClient::keyringWait(QCoro::Task<T> operation) {
    bool slow = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, this, [this, &slow] {
        slow = true;
        ++identity_.keyringWaits;
        emit changed();
    });
    timer.start(1000);
    struct Done {
        DeskClient* client;
        QTimer& timer;
        bool& slow;
        ~Done() {
            timer.stop();
            if (slow) {
                --client->identity_.keyringWaits;
                emit client->changed();
            }
        }
    } done{this, timer, slow};
    try {
        co_return co_await std::move(operation);
    } catch (const platform::SecureStoreError& failure) {
        throw KeyringUnavailable(QString::fromStdString(failure.what()));
    }
}

QCoro::Task<std::optional<QString>> DeskClient::keyringRead(QString key) {
    co_return co_await keyringWait(secrets_.read(key));
}

QCoro::Task<> DeskClient::keyringWrite(QString key, QString value) {
    co_await keyringWait(secrets_.write(key, value));
}

QCoro::Task<> DeskClient::keyringRemove(QString key) {
    co_await keyringWait(secrets_.remove(key));
}

QString DeskClient::identityKey() const {
    return QStringLiteral("identity:") + identity_.endpoint;
}

QCoro::Task<> DeskClient::keepIdentity(QString deviceId, QString token) {
    const IdentityRecord record{deviceId, identity_.endpoint, token};
    if (identity_.identityRecordEndpoint == record) {
        identity_.identityRecord.reset();
        co_return;
    }
    const Json stored = {{"deviceId", deviceId.toStdString()}, {"token", token.toStdString()}};
    try {
        co_await keyringWrite(identityKey(), QString::fromStdString(stored.dump()));
    } catch (const KeyringUnavailable&) {
        identity_.identityRecord = record;
        throw;
    }
    identity_.identityRecord.reset();
    identity_.identityRecordEndpoint = record;
}

QCoro::Task<> DeskClient::checkKeyring() {
    co_await keyringWrite(identityKey(), QStringLiteral("{}"));
}

QCoro::Task<> DeskClient::forgetIdentity() {
    identity_.identityRecordEndpoint.reset();
    try {
        co_await secrets_.remove(identityKey());
    } catch (const std::exception&) {
        // Forgetting is best effort: the next registration replaces the record anyway.
    }
    identity_.identityRecord.reset();
    identity_.reRegistered = true;
}

Json DeskClient::registerBody(const QString& name, const QStringList& capabilities, const QString& deviceId,
                              const QString& token, bool unattended) const {
    Json body = Json::object();
    body["name"] = name.toStdString();
    body["platform"] = "windows";
    Json list = Json::array();
    for (const QString& capability : capabilities) {
        list.push_back(capability.toStdString());
    }
    body["capabilities"] = list;
    if (!deviceId.isEmpty()) {
        body["deviceId"] = deviceId.toStdString();
    }
    if (!token.isEmpty()) {
        body["token"] = token.toStdString();
    }
    // Sent while offered, and once more after it was withdrawn, so the service learns of both.
    if (unattended || identity_.unattendedAdvertised) {
        body["unattended"] = unattended;
    }
    return body;
}

void DeskClient::registered(const QString& name, const QStringList& capabilities, ApiAuth auth) {
    identity_.registeredName = name;
    identity_.registeredCapabilities = capabilities;
    identity_.boundToAccount = auth == ApiAuth::Account;
}

QCoro::Task<Json> DeskClient::registerOnce(std::optional<IdentityRecord> identity, bool unattended) {
    const QString name = identity_.deviceName;
    const QStringList capabilities = localCapabilities();
    const ApiAuth auth = registerAuth();
    const Json body = registerBody(name, capabilities, identity ? identity->deviceId : QString(),
                                   identity ? identity->token : QString(), unattended);
    const Json answer = co_await api("POST", QStringLiteral("/v1/devices/register"), body, auth);
    if (!answer.is_object()) {
        throw ApiError(200, std::nullopt, QStringLiteral("The service returned an unreadable response"));
    }
    registered(name, capabilities, auth);
    co_return answer;
}

QCoro::Task<Json> DeskClient::registerDesk() {
    std::optional<IdentityRecord> identity;
    const std::optional<QString> stored = co_await keyringRead(identityKey());
    if (stored) {
        const auto record = json::parse(stored->toStdString(), 64 * 1024);
        const auto deviceId = record ? json::text(*record, "deviceId", 4096) : std::nullopt;
        const auto token = record ? json::text(*record, "token", 4096) : std::nullopt;
        if (deviceId && token) {
            identity = IdentityRecord{QString::fromStdString(*deviceId), identity_.endpoint,
                                      QString::fromStdString(*token)};
            identity_.identityRecordEndpoint = identity;
        } else {
            identity_.identityRecordEndpoint.reset();
        }
    }
    // An identity the service issued but the store failed to keep is newer than anything the store
    // holds (the "{}" of a write check, or the token before a rotation): it goes first, or every
    // retry would make the service mint another device, or present a token it has retired.
    if (identity_.identityRecord && identity_.identityRecord->endpoint == identity_.endpoint) {
        identity = identity_.identityRecord;
    }
    const bool unattended = advertiseUnattended();
    if (!identity) {
        co_await checkKeyring();
        co_return co_await registerOnce(std::nullopt, unattended);
    }
    try {
        co_return co_await registerOnce(identity, unattended);
    } catch (const ApiError& error) {
        const bool otherAccount = error.status == 409 && error.code == QLatin1String("DEVICE_OTHER_ACCOUNT");
        const bool refused = error.status == 401 && error.code != QLatin1String("SIGN_IN_REQUIRED");
        if (!otherAccount && !refused) {
            throw;
        }
        identity_.otherAccount = otherAccount;
    }
    identity_.identityRecordEndpoint.reset();
    co_await keyringRemove(identityKey());
    identity_.identityRecord.reset();
    identity_.deviceToken.clear();
    identity_.reRegistered = true;
    co_await checkKeyring();
    co_return co_await registerOnce(std::nullopt, unattended);
}

bool DeskClient::detailsChanged() const {
    return identity_.registeredName != identity_.deviceName ||
           identity_.registeredCapabilities != localCapabilities();
}

bool DeskClient::registrationStale() const {
    return detailsChanged() || advertiseUnattended() != identity_.unattendedAdvertised;
}

QCoro::Task<> DeskClient::reRegister() {
    if (!link_.online) {
        co_return;
    }
    const bool unattended = advertiseUnattended();
    if (!unattended && !identity_.unattendedAdvertised && !detailsChanged()) {
        co_return;
    }
    auto registering = registerAgain(identity_.deviceName, unattended);
    co_await std::move(registering);
    setAdvertised(unattended);
}

QCoro::Task<> DeskClient::registerAgain(QString name, bool unattended) {
    const QStringList capabilities = localCapabilities();
    const ApiAuth auth = registerAuth();
    const Json answer = co_await api(
        "POST", QStringLiteral("/v1/devices/register"),
        registerBody(name, capabilities, identity_.deviceId, identity_.deviceToken, unattended), auth);
    if (auto token = json::text(answer, "token", 4096)) {
        identity_.deviceToken = QString::fromStdString(*token);
        // A rotated token must reach the store, or the next start presents a stale one and the
        // desk loses its identity and desk ID.
        co_await keepIdentity(identity_.deviceId, identity_.deviceToken);
    }
    registered(name, capabilities, auth);
}

QCoro::Task<> DeskClient::rename(QString name) {
    name = name.trimmed();
    if (auto problem = nameError(name)) {
        throw StateError(*problem);
    }
    if (name == identity_.deviceName) {
        co_return;
    }
    if (link_.online) {
        auto registering = registerAgain(name, advertiseUnattended());
        co_await std::move(registering);
    }
    identity_.deviceName = name;
    setPreference(QStringLiteral("name"), name);
    emit changed();
}

void DeskClient::useEndpoint(const QString& text) {
    if (link_.online || link_.connecting) {
        return;
    }
    const QString endpoint = endpointKey(text.trimmed());
    if (!validEndpoint(endpoint)) {
        throw StateError(QStringLiteral("Use HTTPS, or HTTP on localhost for development"));
    }
    restartSignIn();
    clearSignInDemand();
    setEndpoint(endpoint);
    setPreference(QStringLiteral("endpoint"), endpoint);
    loadAccount();  // not awaited: it never fails, and a connect reads the account itself
    resumeAfterSignIn();
}

void DeskClient::setEndpoint(const QString& text) {
    identity_.endpoint = text;
    if (link_.online) {
        return;
    }
    const QString shown = identity_.storedPublicIdEndpoint == endpointKey(text) && identity_.storedPublicId
                              ? *identity_.storedPublicId
                              : QString();
    if (shown != identity_.publicId) {
        identity_.publicId = shown;
        emit changed();
    }
}

QString DeskClient::webOrigin() const {
    return webOriginFor(identity_.endpoint, identity_.configuredWebOrigin);
}

QString DeskClient::derivedWebOrigin() const {
    return webOriginFor(identity_.endpoint, QString());
}

void DeskClient::setWebOrigin(const QString& text) {
    const QString origin = endpointKey(text.trimmed());
    if (!origin.isEmpty() && !safeWebUrl(origin)) {
        throw StateError(QStringLiteral("Use HTTPS, or HTTP on localhost for development"));
    }
    identity_.configuredWebOrigin = origin;
    emit changed();
    setPreference(QStringLiteral("webOrigin"), origin);
}

// The unattended settings load through the same wait.
template QCoro::Task<unattended::DeviceIdentity> DeskClient::keyringWait(
    QCoro::Task<unattended::DeviceIdentity>);
template QCoro::Task<unattended::LoadedPolicy> DeskClient::keyringWait(QCoro::Task<unattended::LoadedPolicy>);
template QCoro::Task<unattended::LockoutState> DeskClient::keyringWait(QCoro::Task<unattended::LockoutState>);

}  // namespace corvane
