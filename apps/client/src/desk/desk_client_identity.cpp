// The facade of this desk's identity (presence/desk_identity.h): its port, name and endpoint.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "platform/secure_store.h"
#include "unattended/device_identity.h"
#include "unattended/unattended_store.h"
#include "wire/endpoint.h"
#include "wire/endpoints.h"
#include "wire/names.h"

namespace corvane {

DeskIdentityPort DeskClient::identityPort() {
    DeskIdentityPort port;
    port.changed = [this] { emit changed(); };
    port.api = [this](QByteArray method, QString path, std::optional<Json> body, ApiAuth auth) {
        return api(std::move(method), std::move(path), std::move(body), auth);
    };
    port.capabilities = [this] { return localCapabilities(); };
    port.registerAuth = [this] { return parts_->account->registerAuth(); };
    port.advertiseUnattended = [this] { return advertiseUnattended(); };
    port.leaveAccount = [this](QString token, QString deviceId) {
        return deleteWolOf(std::move(token), std::move(deviceId));
    };
    port.accountGone = [this] { wakeOnLan().onSignedOut(); };
    return port;
}

QCoro::Task<> DeskClient::forgetIdentity() {
    wakeOnLan().onSignedOut();
    return parts_->identity.forgetIdentity();
}

QCoro::Task<> DeskClient::reRegister() {
    if (!link().online) {
        co_return;
    }
    const bool unattended = advertiseUnattended();
    if (!unattended && !identity().unattendedAdvertised && !parts_->identity.detailsChanged()) {
        co_return;
    }
    auto registering = parts_->identity.registerAgain(identity().deviceName, unattended);
    co_await std::move(registering);
    setAdvertised(unattended);
}

QCoro::Task<> DeskClient::rename(QString name) {
    name = name.trimmed();
    if (auto problem = nameError(name)) {
        throw StateError(*problem);
    }
    if (name == identity().deviceName) {
        co_return;
    }
    if (link().online) {
        auto registering = parts_->identity.registerAgain(name, advertiseUnattended());
        co_await std::move(registering);
    }
    identity().deviceName = name;
    setPreference(QStringLiteral("name"), name);
    emit changed();
}

void DeskClient::useEndpoint(const QString& text) {
    if (link().online || link().connecting) {
        return;
    }
    const QString endpoint = endpointKey(text.trimmed());
    if (!validEndpoint(endpoint)) {
        throw StateError(QStringLiteral("Use HTTPS, or HTTP on localhost for development"));
    }
    restartSignIn();
    parts_->account->clearSignInDemand();
    setEndpoint(endpoint);
    setPreference(QStringLiteral("endpoint"), endpoint);
    loadAccount();  // not awaited: it never fails, and a connect reads the account itself
    parts_->account->resumeAfterSignIn();
}

void DeskClient::setEndpoint(const QString& text) {
    identity().endpoint = text;
    if (link().online) {
        return;
    }
    const QString shown = identity().storedPublicIdEndpoint == endpointKey(text) && identity().storedPublicId
                              ? *identity().storedPublicId
                              : QString();
    if (shown != identity().publicId) {
        identity().publicId = shown;
        emit changed();
    }
}

QString DeskClient::webOrigin() const {
    return parts_->identity.webOrigin();
}

QString DeskClient::derivedWebOrigin() const {
    return parts_->identity.derivedWebOrigin();
}

QString DeskClient::configuredWebOrigin() const {
    return parts_->identity.state().configuredWebOrigin;
}

void DeskClient::setWebOrigin(const QString& text) {
    const QString origin = endpointKey(text.trimmed());
    if (!origin.isEmpty() && !safeWebUrl(origin)) {
        throw StateError(QStringLiteral("Use HTTPS, or HTTP on localhost for development"));
    }
    identity().configuredWebOrigin = origin;
    emit changed();
    setPreference(QStringLiteral("webOrigin"), origin);
}

}  // namespace corvane
