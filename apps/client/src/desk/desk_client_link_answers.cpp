// The service's answers on the signalling connection that concern the link itself: its
// authentication, its errors, and a message whose handling failed.
#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "session/resume.h"
#include "update/update_glue.h"
#include "wire/session_errors.h"
#include "wire/user_message.h"

namespace corvane {

QCoro::Task<bool> DeskClient::authenticated(const Json& message) {
    const int attempt = link().generation;
    QPointer<DeskClient> guard(this);
    signaling_.accept(message);
    const Json* hint = json::member(message, "update");
    updates().setHint(hint != nullptr ? *hint : Json());
    announcementFromSocket(json::member(message, "announcement"));
    co_await wakeAuthenticated(message);
    if (!guard || link().generation != attempt) {
        co_return false;
    }
    const Json* missed = json::member(message, "missed");
    setMissed(parseMissed(missed != nullptr ? *missed : Json()));

    const bool held = heldSessionId().has_value();
    bool resumed = false;
    if (held) {
        const std::optional<Json> answer = resumeAnswerFor(message, link().resumeClaims, heldSessionId());
        resumed = co_await finishHold(answer);
        if (!guard || link().generation != attempt) {
            co_return false;
        }
    }
    co_await retryPendingEndReport();
    if (guard && permissionsUnsynced() && host() && !pending()) {
        co_await syncPermissions();
    }
    for (DeskClient* tab : QList<DeskClient*>(hub_.satellites)) {
        if (!guard || link().generation != attempt) {
            co_return false;
        }
        co_await tab->hubAuthenticated(message);
    }
    if (!guard) {
        co_return false;
    }
    if (!held || resumed) {
        setDisplay(!hasSession() || pending() ? QStringLiteral("Ready to connect")
                                              : SignalingLink::connectedLine(peerInterrupted()));
    }
    armWatchdog();
    try {
        co_await refresh();
    } catch (...) {
        if (!guard) {
            co_return false;
        }
        if (!hasSession()) {
            throw;
        }
        error_ = readableError(std::current_exception());
    }
    if (!guard) {
        co_return false;
    }
    if ((resumed || link().connectedWhileHeld) && registrationStale()) {
        auto quietly = [this]() -> QCoro::Task<> {
            try {
                co_await reRegister();
            } catch (...) {
            }
        };
        co_await quietly();
    }
    link().connectedWhileHeld = false;
    if (accountsOn() && signedIn() && !identity().boundToAccount) {
        bindAccount();  // not awaited; it never fails
    }
    co_return true;
}

QCoro::Task<bool> DeskClient::serviceError(Json message) {
    const QString sessionId =
        hasSession() ? QString::fromStdString(json::text(*sessionObject(), "id", 128).value_or(""))
                     : QString();
    if (answersAuthenticated(message) || quietSessionError(message, sessionId)) {
        co_return false;
    }
    const Json* error = json::object(message, "error");
    const QString code =
        error != nullptr ? QString::fromStdString(json::text(*error, "code", 128).value_or("")) : QString();
    const Json* text = error != nullptr ? json::member(*error, "message") : nullptr;
    if (!link().online && code == QLatin1String("DEVICE_UNKNOWN")) {
        co_await endHeld();
        co_await forgetIdentity();
    } else if (code == QLatin1String("SIGN_IN_REQUIRED")) {
        co_await endHeld();
        signInRequired(false);
    } else if (code == QLatin1String("DEVICE_BLOCKED")) {
        co_await endHeld();
        const QString given = text != nullptr && text->is_string()
                                  ? QString::fromStdString(text->get<std::string>()).trimmed()
                                  : QString();
        blocked(given.isEmpty() ? QStringLiteral("This desk is blocked. Write to %1.").arg(supportEmail())
                                : given);
    } else {
        error_ = text != nullptr && !text->is_null()
                     ? QString::fromStdString(text->is_string() ? text->get<std::string>() : text->dump())
                     : QStringLiteral("Connection error");
    }
    co_return true;
}

void DeskClient::eventFailed(std::exception_ptr failure, const Json& message) {
    try {
        std::rethrow_exception(failure);
    } catch (const ApiError& error) {
        if (error.code == QLatin1String("SIGN_IN_REQUIRED")) {
            return;
        }
    } catch (...) {
    }
    error_ = readableError(failure);
    // A failure while handling a message about another session (say, the busy decline of a
    // stranger's request) leaves the running session alone.
    QString concerns = textOf(message, "sessionId");
    if (const Json* object = json::object(message, "session"); concerns.isEmpty() && object != nullptr) {
        concerns = textOf(*object, "id");
    }
    if (hasSession() && (concerns.isEmpty() || concerns == sessionId())) {
        end(QStringLiteral("connection_lost"));
    }
    emit changed();
}

}  // namespace corvane
