// Wake-on-LAN's place in the desk client: its port, what the client tells it of the service, the
// account and the identity, and the screens' wake of another desk. The hub owns the one WakeOnLan
// of the window; tabs reach the hub's.
#include <QCoroTimer>
#include <QDateTime>
#include <QTimer>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "wake_on_lan/wol_requests.h"
#include "wire/endpoints.h"

namespace corvane {

namespace {

// The delete with a device token that may no longer be the current one waits at most this long.
constexpr milliseconds kWolDeleteLimit{8000};

milliseconds wakeClockNow() {
    return milliseconds(QDateTime::currentMSecsSinceEpoch());
}

QCoro::Task<> wakePause(milliseconds delay) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(delay);
    co_await timer;
}

}  // namespace

wol::WakeOnLan& DeskClient::wakeOnLan() const {
    DeskClient* h = const_cast<DeskClient*>(hub());
    if (!h->parts_->wol) {
        wol::WakeOnLanPort port;
        port.api = [h](QByteArray method, QString path, std::optional<Json> body, bool account) {
            return h->api(std::move(method), std::move(path), std::move(body),
                          account ? ApiAuth::Account : ApiAuth::Device);
        };
        port.notify = [h] { emit h->changed(); };
        port.preferences = [h]() -> platform::Preferences& { return h->preferences_; };
        port.now = wakeClockNow;
        port.sleep = wakePause;
        h->parts_->wol = std::make_unique<wol::WakeOnLan>(std::move(port));
    }
    return *h->parts_->wol;
}

QCoro::Task<> DeskClient::wakeAuthenticated(const Json& message) {
    const Json* member = json::member(message, "wolStored");
    const std::optional<bool> stored =
        member != nullptr && member->is_boolean() ? std::optional<bool>(member->get<bool>()) : std::nullopt;
    const bool accountBound = accountsOn() && signedIn() && identity().boundToAccount;
    const QStringList features = serverFeatures();
    const QString endpoint = endpointKey(this->endpoint());
    try {
        co_await wakeOnLan().onAuthenticated(features, deviceId(), endpoint, accountBound, stored);
    } catch (...) {
        // The status line tells what failed; the link goes on without it.
    }
}

QCoro::Task<> DeskClient::wakeBound() {
    const QStringList features = serverFeatures();
    const QString endpoint = endpointKey(this->endpoint());
    try {
        co_await wakeOnLan().onAuthenticated(features, deviceId(), endpoint, true);
    } catch (...) {
        // The target is reported again at the next authentication.
    }
}

void DeskClient::wakeDevicesListed(const QList<AccountDevice>& devices, milliseconds startedAt) {
    // The wakes are timed on the wall clock: the refresh's start is moved onto it.
    const milliseconds wallStart = wakeClockNow() - (now() - startedAt);
    if (wakeOnLan().forgetEndedWakes(devices, wallStart)) {
        emit changed();
    }
}

QCoro::Task<> DeskClient::deleteWolOf(QString token, QString deviceId) {
    QPointer<DeskClient> hubClient(hub());
    auto doDelete = [hubClient, token]() -> QCoro::Task<> {
        if (hubClient == nullptr) {
            throw NetworkError(NetworkError::Kind::Aborted, QStringLiteral("The desk client went away"));
        }
        const RestResponse answer = co_await hubClient->parts_->rest.sendAuthorized(
            hubClient->parts_->rest, wol::kDelete, wol::kTargetPath, "Bearer " + token.toUtf8(),
            kWolDeleteLimit);
        if (answer.status >= 400) {
            throw ApiError(answer.status, std::nullopt, QStringLiteral("Not deleted"));
        }
    };
    const std::function<QCoro::Task<>()> send = doDelete;
    const QString endpoint = endpointKey(this->endpoint());
    co_await wakeOnLan().deleteAtService(send, std::move(deviceId), endpoint);
}

QCoro::Task<> DeskClient::wakeDesk(AccountDevice device, std::function<QCoro::Task<>()> connectAfterWake) {
    DeskClient* h = hub();
    QPointer<DeskClient> guard(h);
    auto afterOnline = [guard, connectAfterWake]() -> QCoro::Task<> {
        if (guard == nullptr) {
            co_return;
        }
        if (guard->accountsOn() && guard->signedIn()) {
            try {
                co_await guard->refreshAccount();
            } catch (...) {
                // The list shows the woken desk at the next refresh.
            }
        }
        if (guard != nullptr && connectAfterWake && guard->online() && !guard->parts_->slot->hasSession() &&
            !guard->requesting()) {
            co_await connectAfterWake();
        }
    };
    const std::function<QCoro::Task<>()> then = afterOnline;
    co_await h->wakeOnLan().wake(std::move(device), then);
}

}  // namespace corvane
