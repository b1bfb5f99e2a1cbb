// Connecting: the settings, the account and the registration before the socket opens, and what a
// failed connect leaves for the person.
#include "presence/presence_flows.h"

#include <QPointer>
#include <QUrl>

#include "corvane/json/strict.h"
#include "locale/language.h"
#include "presence/retryable.h"
#include "wire/endpoint.h"
#include "wire/endpoints.h"
#include "wire/user_message.h"

namespace corvane {

PresenceFlows::PresenceFlows(SignalingLink& link, DeskIdentity& identity, PresenceFlowsPort port)
    : link_(link), identity_(identity), port_(std::move(port)) {}

QList<PresenceFlows*> PresenceFlows::everyTab() {
    PresenceFlows& hub = port_.hub();
    QList<PresenceFlows*> tabs{&hub};
    tabs.append(hub.port_.tabs());
    return tabs;
}

bool PresenceFlows::anySessionHeld() {
    const QList<PresenceFlows*> tabs = everyTab();
    return std::any_of(tabs.begin(), tabs.end(),
                       [](PresenceFlows* tab) { return tab->port_.heldSessionId().has_value(); });
}

bool PresenceFlows::anySessionLive() {
    const QList<PresenceFlows*> tabs = everyTab();
    return std::any_of(tabs.begin(), tabs.end(), [](PresenceFlows* tab) { return tab->port_.liveTimers(); });
}

QString PresenceFlows::connectErrorMessage(const std::exception& error) const {
    if (dynamic_cast<const NetworkError*>(&error) == nullptr) {
        return userMessage(error);
    }
    const QUrl url(identity_.state().endpoint);
    QString host;
    if (!url.host().isEmpty()) {
        host = url.host() + (url.port() >= 0 ? QStringLiteral(":%1").arg(url.port()) : QString());
    }
    const QString where = host.isEmpty()
                              ? QString()
                              : corvane::tr(QStringLiteral(" at {host}"), {{QStringLiteral("host"), host}});
    return corvane::tr(
        QStringLiteral("Cannot reach the Corvane service{where}. Check the address and your connection."),
        {{QStringLiteral("where"), where}});
}

QString PresenceFlows::readableError(std::exception_ptr failure) const {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return connectErrorMessage(error);
    } catch (...) {
        return corvane::tr(QStringLiteral("Connection error"));
    }
}

QCoro::Task<> PresenceFlows::connect(bool automatic) {
    if ((automatic && (state().replaced || deviceBlocked())) || isSatellite() || state().connecting ||
        state().online || link_.socketOpen()) {
        co_return;
    }
    if (port_.signInBlocking()) {
        port_.waitForSignIn();
        port_.changed();
        co_return;
    }
    identity_.state().blockedText.clear();
    const bool held = anySessionHeld();
    const int attempt = link_.beginAttempt(automatic, held);
    port_.setError({});
    port_.changed();

    QPointer<PresenceFlows> guard(this);
    std::exception_ptr failure;
    bool superseded = false;
    try {
        co_await openLink(attempt, held);
    } catch (const LinkSuperseded&) {
        superseded = true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (failure && state().generation == attempt) {
        co_await failedConnect(failure);
    }
    if (superseded || state().generation == attempt || failure) {
        state().connecting = false;
        port_.changed();
    }
}

QCoro::Task<> PresenceFlows::failedConnect(std::exception_ptr failure) {
    std::optional<QString> code;
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        code = error.code;
    } catch (...) {
    }
    if (code == QLatin1String("SIGN_IN_REQUIRED")) {
        port_.waitForSignIn();
        co_await disconnect(QStringLiteral("Offline"), false, std::nullopt);
        port_.resumeAfterSignIn();
    } else if (code == QLatin1String("DEVICE_BLOCKED")) {
        co_await disconnect(QStringLiteral("Offline"), false, std::nullopt);
        port_.setError(identity_.blockedNotice());
    } else {
        const bool retryable = retryableConnectError(failure);
        co_await disconnect(QStringLiteral("Offline"), retryable, std::nullopt);
        const QString text = readableError(failure);
        if (!retryable) {
            port_.setError(text);
        } else {
            state().connectProblem = text;
            if (!state().automaticConnect && state().everOnline) {
                port_.setError(text);
            }
        }
    }
}

QCoro::Task<> PresenceFlows::openLink(int attempt, bool held) {
    QPointer<PresenceFlows> guard(this);
    if (!validEndpoint(identity_.state().endpoint)) {
        throw StateError(QStringLiteral("Use HTTPS, or HTTP on localhost for development"));
    }
    state().connectedWhileHeld = held;
    if (!held) {
        co_await registerForLink();
        if (!guard || state().generation != attempt) {
            throw LinkSuperseded{};
        }
    }
    co_await link_.open(signalingUrl(identity_.state().endpoint),
                        held ? milliseconds(5000) : milliseconds(12000), attempt);
    QStringList heldIds;
    if (auto id = port_.heldSessionId()) {
        heldIds << *id;
    }
    for (PresenceFlows* tab : port_.tabs()) {
        if (auto id = tab->port_.heldSessionId()) {
            heldIds << *id;
        }
    }
    link_.authenticate(identity_.state().deviceToken, heldIds, port_.clientInfo());
}

// Before the socket opens: the stored settings, the account and the desk's registration.
QCoro::Task<> PresenceFlows::registerForLink() {
    QPointer<PresenceFlows> guard(this);
    const int attempt = state().generation;
    auto stillCurrent = [&] {
        if (!guard || state().generation != attempt) {
            throw LinkSuperseded{};
        }
    };
    IdentityState& identity = identity_.state();
    identity.endpoint = endpointKey(identity.endpoint);
    port_.setPreference(QStringLiteral("endpoint"), identity.endpoint);
    port_.setPreference(QStringLiteral("name"), identity.deviceName);
    if (!state().automaticConnect) {
        state().offlineChosen = false;
        port_.setPreference(QStringLiteral("offlineChosen"), false);
    }
    co_await port_.loadStoredAccount();
    stillCurrent();
    co_await port_.loadAuthConfig();
    stillCurrent();
    if (port_.signInBlocking()) {
        port_.waitForSignIn();
        co_await disconnect(QStringLiteral("Offline"), false, std::nullopt);
        port_.resumeAfterSignIn();
        throw LinkSuperseded{};
    }
    const bool unattended = port_.advertiseUnattended();
    const Json registration = co_await identity_.registerDesk();
    stillCurrent();
    const QString deviceId = QString::fromStdString(json::text(registration, "deviceId", 4096).value_or(""));
    const QString token = QString::fromStdString(json::text(registration, "token", 4096).value_or(""));
    const QString publicId = QString::fromStdString(json::text(registration, "publicId", 64).value_or(""));
    co_await identity_.keepIdentity(deviceId, token);
    stillCurrent();
    if (identity.reRegistered) {
        identity.reRegistered = false;
        port_.setError(identity.otherAccount
                           ? QStringLiteral("This device belongs to another account. This device was "
                                            "registered again, so its Corvane ID changed.")
                           : QStringLiteral("This device was registered again, so its Corvane ID changed."));
        identity.otherAccount = false;
    }
    identity.deviceId = deviceId;
    identity.publicId = publicId;
    identity.deviceToken = token;
    identity.storedPublicId = publicId;
    identity.storedPublicIdEndpoint = identity.endpoint;
    port_.setPreference(QStringLiteral("publicId"), publicId);
    port_.setPreference(QStringLiteral("publicIdEndpoint"), identity.endpoint);
    port_.setAdvertised(unattended);
}

void PresenceFlows::armWatchdog() {
    if (isSatellite()) {
        if (port_.hub().state().online) {
            port_.hub().armWatchdog();
        }
        return;
    }
    link_.armWatchdog();
}

void PresenceFlows::scheduleReconnect() {
    if (port_.signInBlocking() || deviceBlocked()) {
        link_.timers().stopReconnect();
        return;
    }
    link_.timers().scheduleReconnect(anySessionHeld());
}

}  // namespace corvane
