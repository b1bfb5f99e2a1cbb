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
        auto forwarding = helperHeartbeat(sessionId());
        co_await std::move(forwarding);
    } else if (type == QLatin1String("input")) {
        auto admitting = remoteInput(message, sessionId());
        co_await std::move(admitting);
    } else if (type == QLatin1String("input.blocked")) {
        inputBlocked(message);
    } else if (type == QLatin1String("stop")) {
        const Json* reason = json::member(message, "reason");
        const QString accepted = peerStopReason(reason != nullptr ? *reason : Json(), !host());
        EndOptions options;
        options.fromPeer = true;
        options.peerEndedBy = stopEnder(message, viewerRole());
        auto ending = end(accepted, options);
        co_await std::move(ending);
    } else if (type == QLatin1String("signaling")) {
        partnerSignaling(message);
    } else if (type == QLatin1String("permission")) {
        parts_->permissions->receivePermissionHint(message);
    } else if (type == QLatin1String("auth.response")) {
        auto answering = hostAuthResponse(message, sessionId());
        co_await std::move(answering);
    } else if (type == QLatin1String("auth.code.response")) {
        auto checking = hostAuthCode(message, sessionId());
        co_await std::move(checking);
    } else if (type == QLatin1String("auth.unsupported")) {
        hostAuthUnsupported(message);
    } else if (type == QLatin1String("auth.challenge")) {
        auto answering = controllerChallenge(message);
        co_await std::move(answering);
    } else if (type == QLatin1String("auth.code")) {
        controllerCodeRequest(message);
    } else if (type == QLatin1String("auth.result")) {
        controllerResult(message);
    } else {
        parts_->live->dispatch(message, type);
    }
}

}  // namespace corvane
