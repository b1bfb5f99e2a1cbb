#include "presence/desk_identity.h"

#include "corvane/json/strict.h"
#include "wire/endpoints.h"

namespace corvane {

DeskIdentity::DeskIdentity(platform::SecureStore& secrets, DeskIdentityPort port)
    : secrets_(secrets), port_(std::move(port)) {}

QCoro::Task<std::optional<QString>> DeskIdentity::keyringRead(QString key) {
    co_return co_await keyringWait(secrets_.read(key));
}

QCoro::Task<> DeskIdentity::keyringWrite(QString key, QString value) {
    co_await keyringWait(secrets_.write(key, value));
}

QCoro::Task<> DeskIdentity::keyringRemove(QString key) {
    co_await keyringWait(secrets_.remove(key));
}

QString DeskIdentity::identityKey() const {
    return QStringLiteral("identity:") + state_.endpoint;
}

QCoro::Task<> DeskIdentity::keepIdentity(QString deviceId, QString token) {
    const IdentityRecord record{deviceId, state_.endpoint, token};
    if (state_.identityRecordEndpoint == record) {
        state_.identityRecord.reset();
        co_return;
    }
    const Json stored = {{"deviceId", deviceId.toStdString()}, {"token", token.toStdString()}};
    try {
        co_await keyringWrite(identityKey(), QString::fromStdString(stored.dump()));
    } catch (const KeyringUnavailable&) {
        state_.identityRecord = record;
        throw;
    }
    state_.identityRecord.reset();
    state_.identityRecordEndpoint = record;
}

QCoro::Task<> DeskIdentity::checkKeyring() {
    co_await keyringWrite(identityKey(), QStringLiteral("{}"));
}

QCoro::Task<> DeskIdentity::forgetIdentity() {
    state_.identityRecordEndpoint.reset();
    try {
        co_await secrets_.remove(identityKey());
    } catch (const std::exception&) {
        // Forgetting is best effort: the next registration replaces the record anyway.
    }
    state_.identityRecord.reset();
    state_.reRegistered = true;
}

DeskIdentity::Json DeskIdentity::registerBody(const QString& name, const QStringList& capabilities,
                                              const QString& deviceId, const QString& token,
                                              bool unattended) const {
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
    if (unattended || state_.unattendedAdvertised) {
        body["unattended"] = unattended;
    }
    return body;
}

void DeskIdentity::registered(const QString& name, const QStringList& capabilities, ApiAuth auth) {
    state_.registeredName = name;
    state_.registeredCapabilities = capabilities;
    state_.boundToAccount = auth == ApiAuth::Account;
}

QCoro::Task<DeskIdentity::Json> DeskIdentity::registerOnce(std::optional<IdentityRecord> identity,
                                                           bool unattended) {
    const QString name = state_.deviceName;
    const QStringList capabilities = port_.capabilities();
    const ApiAuth auth = port_.registerAuth();
    const Json body = registerBody(name, capabilities, identity ? identity->deviceId : QString(),
                                   identity ? identity->token : QString(), unattended);
    const Json answer = co_await port_.api("POST", QStringLiteral("/v1/devices/register"), body, auth);
    if (!answer.is_object()) {
        throw ApiError(200, std::nullopt, QStringLiteral("The service returned an unreadable response"));
    }
    registered(name, capabilities, auth);
    co_return answer;
}

QCoro::Task<DeskIdentity::Json> DeskIdentity::registerDesk() {
    std::optional<IdentityRecord> identity;
    const std::optional<QString> stored = co_await keyringRead(identityKey());
    if (stored) {
        const auto record = json::parse(stored->toStdString(), 64 * 1024);
        const auto deviceId = record ? json::text(*record, "deviceId", 4096) : std::nullopt;
        const auto token = record ? json::text(*record, "token", 4096) : std::nullopt;
        if (deviceId && token) {
            identity = IdentityRecord{QString::fromStdString(*deviceId), state_.endpoint,
                                      QString::fromStdString(*token)};
            state_.identityRecordEndpoint = identity;
        } else {
            state_.identityRecordEndpoint.reset();
        }
    }
    // An identity the service issued but the store failed to keep is newer than anything the store
    // holds (the "{}" of a write check, or the token before a rotation): it goes first, or every
    // retry would make the service mint another device, or present a token it has retired.
    if (state_.identityRecord && state_.identityRecord->endpoint == state_.endpoint) {
        identity = state_.identityRecord;
    }
    const bool unattended = port_.advertiseUnattended();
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
        state_.otherAccount = otherAccount;
    }
    if (state_.otherAccount && !identity->token.isEmpty()) {
        co_await port_.leaveAccount(identity->token, identity->deviceId);
    }
    port_.accountGone();
    state_.identityRecordEndpoint.reset();
    co_await keyringRemove(identityKey());
    state_.identityRecord.reset();
    state_.deviceToken.clear();
    state_.reRegistered = true;
    co_await checkKeyring();
    co_return co_await registerOnce(std::nullopt, unattended);
}

QCoro::Task<> DeskIdentity::registerAgain(QString name, bool unattended) {
    const QStringList capabilities = port_.capabilities();
    const ApiAuth auth = port_.registerAuth();
    const Json answer = co_await port_.api(
        "POST", QStringLiteral("/v1/devices/register"),
        registerBody(name, capabilities, state_.deviceId, state_.deviceToken, unattended), auth);
    if (auto token = json::text(answer, "token", 4096)) {
        state_.deviceToken = QString::fromStdString(*token);
        // A rotated token must reach the store, or the next start presents a stale one and the
        // desk loses its identity and desk ID.
        co_await keepIdentity(state_.deviceId, state_.deviceToken);
    }
    registered(name, capabilities, auth);
}

bool DeskIdentity::detailsChanged() const {
    return state_.registeredName != state_.deviceName ||
           state_.registeredCapabilities != port_.capabilities();
}

void DeskIdentity::block(const QString& text) {
    state_.blockedText = text;
    state_.blockedEndpoint = endpointKey(state_.endpoint);
}

QString DeskIdentity::blockedNotice() const {
    return state_.blockedEndpoint == endpointKey(state_.endpoint) ? state_.blockedText : QString();
}

QString DeskIdentity::webOrigin() const {
    return webOriginFor(state_.endpoint, state_.configuredWebOrigin);
}

QString DeskIdentity::derivedWebOrigin() const {
    return webOriginFor(state_.endpoint, QString());
}

}  // namespace corvane
