#include "input/helper_session.h"

#include <QScopeGuard>

#include "input/grant_refused.h"
#include "input/helper_failures.h"
#include "input/native_input.h"

namespace corvane {

QCoro::Task<> HelperSession::ensureGrant() {
    if (port_.authorizedHost() && port_.gateOpen() && native_.available() &&
        grantedEpoch_ != port_.sessionEpoch()) {
        co_await grant();
    }
}

QCoro::Task<> HelperSession::grant() {
    const std::optional<QString> sessionId = port_.sessionId();
    if (!sessionId) {
        co_return;
    }
    if (port_.ensurePortalConsent) {
        const auto consent = port_.ensurePortalConsent;
        co_await consent();
    }
    grantedEpoch_ = port_.sessionEpoch();  // set before sending: a failed grant is not retried by epoch
    ++helperEpoch_;
    json::Json fields = json::Json::object();
    fields["sessionId"] = sessionId->toStdString();
    fields["permissionEpoch"] = helperEpoch_;
    fields["allowControl"] = true;
    if (const auto displayId = port_.displayId()) {
        fields["displayId"] = displayId->toStdString();
    }
    const QString type = QStringLiteral("grant");
    try {
        co_await native_.call(type, fields);
    } catch (const HelperError& refusal) {
        throw GrantRefused(refusal);
    }
}

QCoro::Task<> HelperSession::revoke() {
    const std::optional<QString> sessionId = port_.sessionId();
    port_.clearQueue();
    const auto operation = [this, sessionId]() -> QCoro::Task<> {
        json::Json fields = json::Json::object();
        fields["sessionId"] = sessionId ? json::Json(sessionId->toStdString()) : json::Json();
        fields["permissionEpoch"] = helperEpoch_;
        const QString type = QStringLiteral("revoke");
        bool failed = false;
        try {
            co_await native_.call(type, fields);
        } catch (...) {
            failed = true;
        }
        if (failed) {
            co_await native_.close();
        }
        grantedEpoch_ = -1;
    };
    co_await locked(operation);
}

json::Json HelperSession::request(const QString& sessionId, const json::Json& fields) const {
    json::Json members = json::Json::object();
    members["sessionId"] = sessionId.toStdString();
    members["permissionEpoch"] = helperEpoch_;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        members[it.key()] = it.value();
    }
    return members;
}

QCoro::Task<json::Json> HelperSession::call(QString sessionId, QString type, json::Json fields,
                                            std::chrono::milliseconds timeout) {
    try {
        const json::Json first = request(sessionId, fields);
        co_return co_await native_.call(type, first, timeout);
    } catch (const HelperError& refusal) {
        if (!isRecoverable(refusal) || port_.sessionId() != sessionId || !port_.gateOpen()) {
            throw;
        }
    }
    co_await grant();
    const json::Json second = request(sessionId, fields);
    co_return co_await native_.call(type, second, timeout);
}

QCoro::Task<> HelperSession::heartbeat(QString sessionId) {
    if (*heartbeatUnderway_) {
        co_return;
    }
    *heartbeatUnderway_ = true;
    // Cleared once the heartbeat is done, whether it went through, failed or never got its turn.
    const std::shared_ptr<bool> underway = heartbeatUnderway_;
    const auto done = qScopeGuard([underway] { *underway = false; });
    const auto operation = [this, sessionId]() -> QCoro::Task<> {
        if (port_.sessionId() != sessionId || !port_.gateOpen()) {
            co_return;
        }
        co_await ensureGrant();
        const QString type = QStringLiteral("heartbeat");
        const json::Json none = json::Json::object();
        co_await call(sessionId, type, none);
    };
    co_await locked(operation);
}

}  // namespace corvane
