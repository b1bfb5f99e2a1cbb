// The control messages of a session that belong to a feature other than the connection itself:
// each goes to the feature that handles it.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "live/live_features.h"
#include "wire/end_reasons.h"

namespace corvane {

QCoro::Task<> DeskClient::dispatchControl(Json message, QString type) {
    if (type == QLatin1String("heartbeat")) {
        auto forwarding = helperHeartbeat(parts_->slot->sessionId());
        co_await std::move(forwarding);
    } else if (type == QLatin1String("input")) {
        auto admitting = remoteInput(message, parts_->slot->sessionId());
        co_await std::move(admitting);
    } else if (type == QLatin1String("input.blocked")) {
        inputBlocked(message);
    } else if (type == QLatin1String("stop")) {
        const Json* reason = json::member(message, "reason");
        const QString accepted = peerStopReason(reason != nullptr ? *reason : Json(), !host());
        EndOptions options;
        options.fromPeer = true;
        options.peerEndedBy = stopEnder(message, parts_->slot->viewerRole());
        auto ending = end(accepted, options);
        co_await std::move(ending);
    } else if (type == QLatin1String("signaling")) {
        partnerSignaling(message);
    } else if (type == QLatin1String("permission")) {
        parts_->permissions->receivePermissionHint(message);
    } else if (type == QLatin1String("auth.response")) {
        auto answering = parts_->unattendedHost->authResponse(message, parts_->slot->sessionId());
        co_await std::move(answering);
    } else if (type == QLatin1String("auth.code.response")) {
        auto checking = parts_->unattendedHost->authCode(message, parts_->slot->sessionId());
        co_await std::move(checking);
    } else if (type == QLatin1String("auth.unsupported")) {
        parts_->unattendedHost->authUnsupported(message);
    } else if (type == QLatin1String("auth.challenge")) {
        auto answering = parts_->unattendedController->challenge(message);
        co_await std::move(answering);
    } else if (type == QLatin1String("auth.code")) {
        parts_->unattendedController->codeRequest(message);
    } else if (type == QLatin1String("auth.result")) {
        parts_->unattendedController->result(message);
    } else {
        parts_->live->dispatch(message, type);
    }
}

}  // namespace corvane
