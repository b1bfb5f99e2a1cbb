#include "session_slot/permission_changes.h"

#include <QPointer>

#include "core/errors.h"
#include "presence/retryable.h"
#include "session/capabilities.h"
#include "session/permission_rules.h"
#include "session/session_record.h"
#include "session_slot/session_slot.h"

namespace corvane {

namespace {

const QString kAudioListen = QStringLiteral("audio.listen");

}  // namespace

PermissionChanges::PermissionChanges(SessionSlot& slot, PermissionPort port)
    : slot_(slot), port_(std::move(port)) {}

void PermissionChanges::refuseWideningWhileHolding() const {
    if (port_.held()) {
        throw StateError(
            QStringLiteral("You can allow more once Corvane is back in touch with the service. Turning "
                           "things off and Stop work now."));
    }
}

QCoro::Task<> PermissionChanges::setPermission(QString capability, bool on,
                                               std::optional<QString> sessionId) {
    if (sessionId && *sessionId != slot_.sessionId()) {
        co_return;
    }
    if (capability == kControlCapability) {
        co_await port_.setControl(on);
        co_return;
    }
    if (capability == kAudioListen) {
        co_await port_.setAudio(on);
        co_return;
    }
    if (!slot_.session || slot_.pending() || !port_.hostAuthorized()) {
        co_return;
    }
    if (on && (!slot_.requestedCapabilities().contains(capability) ||
               !port_.localCapabilities().contains(capability))) {
        co_return;
    }
    if (on) {
        refuseWideningWhileHolding();
    }
    QStringList updated = stringsOf(*slot_.session, "capabilities");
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
    co_await postPermissions(slot_.sessionId(), updated, !on);
}

QCoro::Task<> PermissionChanges::grantAudio(QString id, bool on) {
    const QStringList updated = slot_.withAudio(on);
    if (!on) {
        // Silent at once: the narrowing stops feeding the sender.
        narrowLocally({QStringLiteral("audio.listen")});
    }
    co_await postPermissions(std::move(id), updated, !on);
}

QCoro::Task<> PermissionChanges::postPermissions(QString id, QStringList capabilities, bool narrowing) {
    if (port_.held()) {
        if (narrowing) {
            slot_.permissionsUnsynced = true;
        }
        co_return;
    }
    const Json body = {{"capabilities", jsonList(capabilities)}};
    QPointer<PermissionChanges> guard(this);
    try {
        co_await port_.post(SessionSlot::sessionPath(id, "permissions"), body);
    } catch (...) {
        if (guard && narrowing && slot_.sessionId() == id &&
            retryableConnectError(std::current_exception())) {
            slot_.permissionsUnsynced = true;
            co_return;
        }
        throw;
    }
}

void PermissionChanges::narrowLocally(const QStringList& removed) {
    const std::optional<QStringList> previous = slot_.narrow(removed);
    if (!previous) {
        return;
    }
    afterNarrowing(*previous, false);
    const Json hint = {{"v", 1},
                       {"type", "permission"},
                       {"permissionEpoch", slot_.epoch()},
                       {"capabilities", slot_.session->at("capabilities")}};
    port_.sendControl(hint);
    port_.changed();
}

void PermissionChanges::afterNarrowing(const QStringList& previous, bool notice) {
    port_.followSet();
    if (!notice || !slot_.session) {
        return;
    }
    if (const auto text = permissionChangeNotice(slot_.peerRawName().value_or(QString()), previous,
                                                 stringsOf(*slot_.session, "capabilities"))) {
        port_.notify(*text);
    }
}

void PermissionChanges::applyPermissions(const Json& message) {
    const bool notice = !slot_.host() && !slot_.pending() && !port_.awaitingAuth();
    const std::optional<QStringList> previous = slot_.takePermissions(message);
    if (!previous) {
        return;
    }
    afterNarrowing(*previous, notice);
    port_.followHelperGrant();
}

void PermissionChanges::receivePermissionHint(const Json& message) {
    const std::optional<QStringList> previous = slot_.takeHint(message);
    if (!previous) {
        return;
    }
    afterNarrowing(*previous, !port_.awaitingAuth());
    port_.changed();
}

QCoro::Task<> PermissionChanges::syncPermissions() {
    if (!slot_.host() || !slot_.session) {
        co_return;
    }
    slot_.permissionsUnsynced = false;
    const QString id = slot_.sessionId();
    const Json body = {{"capabilities", jsonList(stringsOf(*slot_.session, "capabilities"))}};
    QPointer<PermissionChanges> guard(this);
    try {
        co_await port_.post(SessionSlot::sessionPath(id, "permissions"), body);
    } catch (...) {
        if (guard && slot_.sessionId() == id && retryableConnectError(std::current_exception())) {
            slot_.permissionsUnsynced = true;
        }
    }
}

}  // namespace corvane
