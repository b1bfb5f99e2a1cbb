// Capability changes during a live session: the host narrows at once and tells the controller,
// the service raises the epoch and sends the new set to both desks.
#include "corvane/json/strict.h"
#include "service/desk_client.h"
#include "service/retryable.h"

namespace corvane {

QCoro::Task<> DeskClient::setPermission(QString capability, bool on, std::optional<QString> sessionId) {
    if ((sessionId && *sessionId != this->sessionId()) || !host() || pending()) {
        co_return;
    }
    const QStringList requested = session_ ? stringsOf(*session_, "requestedCapabilities") : QStringList();
    if (on && (!requested.contains(capability) || !localCapabilities().contains(capability))) {
        co_return;
    }
    if (on && heldSessionId()) {
        throw StateError(
            QStringLiteral("You can allow more once Corvane is back in touch with the service. Turning "
                           "things off and Stop work now."));
    }
    QStringList updated = stringsOf(*session_, "capabilities");
    if (on) {
        if (!updated.contains(capability)) {
            updated << capability;
        }
        if (slot_.record && !slot_.record->granted.contains(capability)) {
            slot_.record->granted << capability;
        }
    } else {
        updated.removeAll(capability);
        if (slot_.record) {
            slot_.record->granted.removeAll(capability);
        }
        narrowLocally({capability});
    }
    co_await postPermissions(this->sessionId(), updated, !on);
}

QCoro::Task<> DeskClient::postPermissions(QString id, QStringList capabilities, bool narrowing) {
    if (heldSessionId()) {
        if (narrowing) {
            slot_.permissionsUnsynced = true;
        }
        co_return;
    }
    const Json body = {{"capabilities", jsonList(capabilities)}};
    QPointer<DeskClient> guard(this);
    try {
        co_await api("POST", sessionPath(id, "permissions"), body);
    } catch (...) {
        if (guard && narrowing && sessionId() == id && retryableConnectError(std::current_exception())) {
            slot_.permissionsUnsynced = true;
            co_return;
        }
        throw;
    }
}

QStringList DeskClient::narrowLocally(const QSet<QString>& removed) {
    if (!host() || !session_) {
        return {};
    }
    const QSet<QString> previous = capabilities();
    QStringList narrowed = stringsOf(*session_, "capabilities");
    for (const QString& id : removed) {
        narrowed.removeAll(id);
    }
    (*session_)["capabilities"] = jsonList(narrowed);
    afterNarrowing(previous, false);
    const Json hint = {
        {"v", 1}, {"type", "permission"}, {"permissionEpoch", epoch()}, {"capabilities", jsonList(narrowed)}};
    sendControl(hint);
    emit changed();
    return {};
}

void DeskClient::afterNarrowing(const QSet<QString>& previous, bool notice) {
    Q_UNUSED(previous);
    Q_UNUSED(notice);
    emit permissionsChanged();
}

void DeskClient::applyPermissions(const Json& message) {
    if (!session_ || textOf(message, "sessionId") != sessionId()) {
        return;
    }
    const QSet<QString> previous = capabilities();
    const Json* list = json::member(message, "capabilities");
    const QStringList updated = host() && slot_.record
                                    ? slot_.record->narrow(list != nullptr ? *list : Json())
                                    : stringsOf(message, "capabilities");
    (*session_)["capabilities"] = jsonList(updated);
    if (auto epochValue = json::integer(message, "permissionEpoch")) {
        (*session_)["permissionEpoch"] = *epochValue;
    }
    afterNarrowing(previous, !host() && !pending());
}

QCoro::Task<> DeskClient::syncPermissions() {
    if (!host() || !session_) {
        co_return;
    }
    slot_.permissionsUnsynced = false;
    const QString id = sessionId();
    const Json body = {{"capabilities", jsonList(stringsOf(*session_, "capabilities"))}};
    QPointer<DeskClient> guard(this);
    try {
        co_await api("POST", sessionPath(id, "permissions"), body);
    } catch (...) {
        if (guard && sessionId() == id && retryableConnectError(std::current_exception())) {
            slot_.permissionsUnsynced = true;
        }
    }
}

}  // namespace corvane
