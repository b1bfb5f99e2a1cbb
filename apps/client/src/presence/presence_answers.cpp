// The service's answers on the signalling connection that concern the link itself: its
// authentication (the hub's, and what a tab does with it), its errors, and a message whose
// handling failed.
#include <QPointer>

#include "corvane/json/strict.h"
#include "presence/presence_flows.h"
#include "session/resume.h"
#include "session/session_record.h"
#include "wire/endpoints.h"
#include "wire/session_errors.h"

namespace corvane {

QCoro::Task<bool> PresenceFlows::authenticated(const Json& message) {
    const int attempt = state().generation;
    QPointer<PresenceFlows> guard(this);
    link_.accept(message);
    const Json* hint = json::member(message, "update");
    port_.updateHint(hint != nullptr ? *hint : Json());
    port_.announcement(json::member(message, "announcement"));
    co_await port_.wakeAuthenticated(message);
    if (!guard || state().generation != attempt) {
        co_return false;
    }
    const Json* missed = json::member(message, "missed");
    port_.missed(missed != nullptr ? *missed : Json());

    const bool held = port_.heldSessionId().has_value();
    bool resumed = false;
    if (held) {
        const std::optional<Json> answer =
            resumeAnswerFor(message, state().resumeClaims, port_.heldSessionId());
        resumed = co_await port_.finishHold(answer);
        if (!guard || state().generation != attempt) {
            co_return false;
        }
    }
    co_await port_.retryPendingEndReport();
    if (guard && port_.permissionsUnsynced() && port_.host() && !port_.pending()) {
        co_await port_.syncPermissions();
    }
    for (PresenceFlows* tab : port_.tabs()) {
        if (!guard || state().generation != attempt) {
            co_return false;
        }
        co_await tab->hubAuthenticated(message);
    }
    if (!guard) {
        co_return false;
    }
    if (!held || resumed) {
        state().display = !port_.hasSession() || port_.pending()
                              ? QStringLiteral("Ready to connect")
                              : SignalingLink::connectedLine(port_.peerInterrupted());
    }
    armWatchdog();
    try {
        co_await port_.refresh();
    } catch (...) {
        if (!guard) {
            co_return false;
        }
        if (!port_.hasSession()) {
            throw;
        }
        port_.setError(readableError(std::current_exception()));
    }
    if (!guard) {
        co_return false;
    }
    if ((resumed || state().connectedWhileHeld) && port_.registrationStale()) {
        try {
            co_await port_.reRegister();
        } catch (...) {
        }
    }
    state().connectedWhileHeld = false;
    if (port_.signedIn() && !identity_.state().boundToAccount) {
        port_.bindAccount();  // not awaited; it never fails
    }
    co_return true;
}

QCoro::Task<> PresenceFlows::hubAuthenticated(Json message) {
    if (!isSatellite()) {
        co_return;
    }
    QPointer<PresenceFlows> guard(this);
    port_.adoptHub();
    state().online = true;
    const bool held = port_.heldSessionId().has_value();
    bool resumed = false;
    if (held) {
        const std::optional<Json> answer =
            resumeAnswerFor(message, port_.hub().state().resumeClaims, port_.heldSessionId());
        resumed = co_await port_.finishHold(answer);
        if (!guard) {
            co_return;
        }
    }
    co_await port_.retryPendingEndReport();
    if (!guard) {
        co_return;
    }
    if (port_.hasSession() && !port_.pending() && (!held || resumed)) {
        state().display = port_.peerInterrupted()
                              ? QStringLiteral("The connection was interrupted. Waiting for it to come back…")
                              : QStringLiteral("Connected");
    }
    port_.changed();
}

QCoro::Task<bool> PresenceFlows::serviceError(Json message) {
    QString sessionId = port_.sessionId();
    if (sessionId.size() > 128) {
        sessionId.clear();  // longer than any id the service gives: no session of ours
    }
    if (port_.answersAuthenticated(message) || quietSessionError(message, sessionId)) {
        co_return false;
    }
    const Json* error = json::object(message, "error");
    const QString code =
        error != nullptr ? QString::fromStdString(json::text(*error, "code", 128).value_or("")) : QString();
    const Json* text = error != nullptr ? json::member(*error, "message") : nullptr;
    if (!state().online && code == QLatin1String("DEVICE_UNKNOWN")) {
        co_await port_.endHeld();
        co_await identity_.forgetIdentity();
    } else if (code == QLatin1String("SIGN_IN_REQUIRED")) {
        co_await port_.endHeld();
        port_.signInRequired(false);
    } else if (code == QLatin1String("DEVICE_BLOCKED")) {
        co_await port_.endHeld();
        const QString given = text != nullptr && text->is_string()
                                  ? QString::fromStdString(text->get<std::string>()).trimmed()
                                  : QString();
        port_.blocked(given.isEmpty()
                          ? QStringLiteral("This desk is blocked. Write to %1.").arg(supportEmail())
                          : given);
    } else {
        port_.setError(
            text != nullptr && !text->is_null()
                ? QString::fromStdString(text->is_string() ? text->get<std::string>() : text->dump())
                : QStringLiteral("Connection error"));
    }
    co_return true;
}

void PresenceFlows::eventFailed(std::exception_ptr failure, const Json& message) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        if (error.code == QLatin1String("SIGN_IN_REQUIRED")) {
            return;
        }
    } catch (...) {
    }
    port_.setError(readableError(failure));
    // A failure while handling a message about another session (say, the busy decline of a
    // stranger's request) leaves the running session alone.
    QString concerns = textOf(message, "sessionId");
    if (const Json* object = json::object(message, "session"); concerns.isEmpty() && object != nullptr) {
        concerns = textOf(*object, "id");
    }
    if (port_.hasSession() && (concerns.isEmpty() || concerns == port_.sessionId())) {
        port_.end(QStringLiteral("connection_lost"));
    }
    port_.changed();
}

}  // namespace corvane
