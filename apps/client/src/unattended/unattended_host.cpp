// The host's unattended access: admission of a request, the answer timers, and what the session's
// end and a change of the settings do to the running exchanges (the sign-in:
// unattended_host_sign_in.cpp, the enrolment: unattended_host_enroll.cpp).
#include "unattended/unattended_host.h"

#include <QCoroTimer>
#include <QPointer>

#include "core/errors.h"
#include "rtc/data_channel.h"
#include "unattended/authenticated_reports.h"
#include "unattended/unattended_settings.h"

namespace corvane::unattended {

UnattendedHost::UnattendedHost(UnattendedSettings& settings, UnattendedHostPort port, QObject* parent)
    : QObject(parent), settings_(settings), port_(std::move(port)) {
    authTimer_.setSingleShot(true);
    enrollTimer_.setSingleShot(true);
    QObject::connect(&authTimer_, &QTimer::timeout, this, [this] { authTimedOut(); });
    QObject::connect(&enrollTimer_, &QTimer::timeout, this, [this] { enrollTimedOut(); });
}

bool UnattendedHost::isCurrent(const QString& id) const {
    return port_.sessionId() == std::optional<QString>(id);
}

void UnattendedHost::reset() {
    authTimer_.stop();
    enrollTimer_.stop();
    hostAuth_.reset();
    enrollAuth_.reset();
    decision_.reset();
    enrollCandidate_.reset();
    enrollStatus_.clear();
}

void UnattendedHost::sessionEnded() {
    authTimer_.stop();
    enrollTimer_.stop();
    hostAuth_.reset();
    enrollAuth_.reset();
    decision_.reset();
    enrollCandidate_.reset();
    if (const std::optional<QString> id = port_.sessionId()) {
        authenticatedSent_.remove(*id);
    }
}

QString UnattendedHost::grantKey() const {
    return hostAuth_ ? hostAuth_->grantKey.value_or(QString()) : QString();
}

QCoro::Task<> UnattendedHost::consent() {
    const QString id = port_.sessionId().value_or(QString());
    const QString peer = port_.peerName();
    const QString controller = port_.record()->controllerDeviceId;
    QPointer<UnattendedHost> guard(this);
    const UnattendedDecision decision =
        decideUnattended(settings_.policy(), controller, requestedCapabilities(*port_.session()),
                         port_.localCapabilities(), port_.advertised());
    std::optional<QString> refusal;
    const nlohmann::ordered_json declined{{"accept", false},
                                          {"capabilities", nlohmann::ordered_json::array()}};
    if (port_.updateRequired()) {
        // This version may accept nothing until it is updated; the decision is not used.
        try {
            co_await port_.postConsent(id, declined);
        } catch (...) {
        }
        refusal = port_.updateRefusal(peer);
    } else if (!decision.ok) {
        try {
            co_await port_.postConsent(id, declined);
        } catch (...) {
        }
        refusal = QStringLiteral("Refused an unattended request from %1").arg(peer);
    } else {
        decision_ = decision;
        armAuthTimer(id, kAnswerSeconds);
        QStringList grant = decision.capabilities;
        grant.removeAll(QStringLiteral("audio.listen"));
        port_.setGrant(grant);
        const nlohmann::ordered_json body{{"accept", true}, {"capabilities", jsonList(grant)}};
        bool mustUpdate = false;
        try {
            co_await port_.postConsent(id, body);
        } catch (const ApiError& error) {
            mustUpdate =
                error.code == QLatin1String("UPDATE_REQUIRED") && error.cause == QLatin1String("min_version");
            refusal = mustUpdate
                          ? port_.updateRefusal(peer)
                          : QStringLiteral("Could not answer the unattended request from %1").arg(peer);
        } catch (...) {
            refusal = QStringLiteral("Could not answer the unattended request from %1").arg(peer);
        }
        if (mustUpdate) {
            try {
                co_await port_.postConsent(id, declined);
            } catch (...) {
            }
        }
    }
    if (!guard || !isCurrent(id)) {
        co_return;
    }
    if (refusal) {
        co_await port_.end(QStringLiteral("host_rejected"), *refusal, true);
        co_return;
    }
    port_.showStatus(QStringLiteral("Verifying unattended request from %1").arg(peer));
    port_.changed();
}

void UnattendedHost::armAuthTimer(const QString& sessionId, int seconds) {
    authTimerSession_ = sessionId;
    authTimer_.start(seconds * 1000);
}

void UnattendedHost::authTimedOut() {
    const auto exchange = hostAuth_;
    if (!port_.sessionUnattended() || port_.hostAuthorized() || !isCurrent(authTimerSession_)) {
        return;
    }
    if (exchange) {
        exchange->answered = true;
        sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("timeout")));
    }
    port_.end(QStringLiteral("authentication_failed"),
              QStringLiteral("Unattended request from %1 timed out").arg(port_.peerName()), false);
}

void UnattendedHost::enrollTimedOut() {
    const auto exchange = enrollAuth_;
    if (!exchange || exchange->answered) {
        return;
    }
    exchange->answered = true;
    sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("timeout")));
    enrollAuth_.reset();
    enrollStatus_ = QStringLiteral("The controller did not answer in time.");
    port_.changed();
}

void UnattendedHost::sendAuthResult(HostAuthSession& exchange, const AuthOutcome& outcome) {
    if (exchange.resultSent) {
        return;
    }
    exchange.resultSent = true;
    port_.sendControl(outcome.message(exchange.nonce));
}

// A refusal (and a lock-out with its time) must reach the controller before the end closes the
// channel under it: the end waits until the channel handed the answer on, and a moment for it to
// cross, at most one second in all. Nothing else reaches a controller that is not signed in. False
// when the session is no longer this one afterwards.
QCoro::Task<bool> UnattendedHost::letRefusalReachController() {
    const std::optional<QString> id = port_.sessionId();
    QPointer<UnattendedHost> self(this);
    if (QPointer<rtc::DataChannel> channel = port_.controlChannel(); channel && channel->isOpen()) {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(kRefusalCrossingMs);
        while (self && channel && channel->isOpen() && channel->bufferedAmount() > 0 && limit.isActive()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        }
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(kRefusalCrossingMs / 4));
    co_return self && self->port_.sessionId() == id;
}

bool UnattendedHost::answersAuthenticated(const nlohmann::ordered_json& message) {
    return unattended::answersAuthenticated(authenticatedSent_, message, QDateTime::currentDateTimeUtc());
}

QCoro::Task<> UnattendedHost::endRevoked(bool all, std::optional<QString> revoked) {
    if (!port_.hosting() || !port_.sessionId() || !port_.sessionUnattended()) {
        co_return;
    }
    if (!all && port_.hostAuthorized()) {
        if (!revoked || !hostAuth_ || hostAuth_->grantKey != revoked) {
            co_return;
        }
    }
    co_await port_.end(QStringLiteral("unattended_changed"), std::nullopt, false);
}

}  // namespace corvane::unattended
