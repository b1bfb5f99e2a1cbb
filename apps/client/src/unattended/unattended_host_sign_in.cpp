// The host's sign-in exchange with an unattended controller: the challenge, the controller's proof
// (a device key or the password), the authenticator code, and authorising the session.
#include <QPointer>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "session/host_session.h"
#include "unattended/auth_texts.h"
#include "unattended/policy.h"
#include "unattended/unattended_host.h"
#include "unattended/unattended_settings.h"
#include "wire/user_message.h"

namespace corvane::unattended {

namespace {

const QString kSoundCapability = QStringLiteral("audio.listen");
const QString kControlCapability = QStringLiteral("input.control");

bool sameNonce(const nlohmann::ordered_json& message, const HostAuthSession& exchange) {
    return json::text(message, "nonce", 64) == std::optional<std::string>(exchange.nonce.toStdString());
}

}  // namespace

void UnattendedHost::startSignIn(const QString& id) {
    const SessionRecord* record = port_.record();
    if (!port_.hosting() || record == nullptr || record->id != id || !isCurrent(id) ||
        record->mode != QLatin1String("unattended") || !decision_ || hostAuth_) {
        return;
    }
    const QString controller = record->controllerDeviceId;
    const QStringList methods = settings_.authenticator().methodsFor(controller, decision_->methods);
    hostAuth_ = std::make_shared<HostAuthSession>(
        controller, methods.isEmpty() ? decision_->methods : methods, QStringLiteral("unattended"), id,
        QDateTime::currentDateTimeUtc(), port_.peerName());
    port_.sendControl(hostAuth_->challenge());
    if (methods.isEmpty()) {
        hostAuth_->answered = true;
        authTimer_.stop();
        sendAuthResult(*hostAuth_,
                       AuthOutcome::lockedOut(settings_.authenticator().lockFor(controller).seconds));
        port_.end(QStringLiteral("authentication_failed"),
                  QStringLiteral("Refused %1: locked out after failed passwords").arg(port_.peerName()),
                  false);
        return;
    }
    armAuthTimer(id, kAnswerSeconds);
    port_.changed();
}

QCoro::Task<> UnattendedHost::authResponse(nlohmann::ordered_json message, QString id) {
    const SessionRecord* record = port_.record();
    if (record == nullptr || record->id != id) {
        co_return;
    }
    const bool signIn = record->mode == QLatin1String("unattended");
    const std::shared_ptr<HostAuthSession> exchange = signIn ? hostAuth_ : enrollAuth_;
    if (!exchange || exchange->answered || exchange->sessionId != id || !sameNonce(message, *exchange)) {
        co_return;
    }
    QPointer<UnattendedHost> guard(this);
    std::optional<AuthOutcome> outcome;
    std::exception_ptr failure;
    try {
        const std::optional<QString> transcript =
            co_await port_.transcript(exchange->nonce, exchange->purpose);
        if (!guard) {
            co_return;
        }
        outcome = co_await settings_.authenticator().verify(exchange, message, transcript);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || !isCurrent(id)) {
        co_return;
    }
    if (!signIn) {
        co_await enrollAnswered(exchange, outcome, failure);
        co_return;
    }
    if (failure) {
        exchange->answered = true;
        sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("unsupported")));
        co_await port_.end(QStringLiteral("authentication_failed"),
                           QStringLiteral("Unattended verification failed: ") + userMessage(failure), false);
        co_return;
    }
    if (!outcome) {
        co_return;
    }
    if (!outcome->ok) {
        authTimer_.stop();
        sendAuthResult(*exchange, *outcome);
        const QString display = QStringLiteral("Refused unattended access for %1: ").arg(port_.peerName()) +
                                hostAuthReason(outcome->reason.value_or(""));
        auto reaching = letRefusalReachController();
        if (!co_await std::move(reaching)) {
            co_return;
        }
        co_await port_.end(QStringLiteral("authentication_failed"), display, false);
        co_return;
    }
    if (!settings_.policy().totp) {
        auto finishing = finishSignIn(exchange, std::make_shared<AuthOutcome>(*outcome), id);
        co_await std::move(finishing);
        co_return;
    }
    // The second factor: a code from the authenticator app.
    const LockStatus codeLock = settings_.authenticator().codeLockFor(exchange->controllerDeviceId);
    if (!offersCodeFactor(message) || codeLock.locked) {
        authTimer_.stop();
        QString reason = QStringLiteral("authentication_failed");
        QString display;
        if (codeLock.locked && offersCodeFactor(message)) {
            sendAuthResult(*exchange, AuthOutcome::lockedOut(codeLock.seconds));
            display = QStringLiteral("Refused %1: locked out after wrong authenticator codes")
                          .arg(port_.peerName());
        } else {
            sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("unsupported")));
            display = QStringLiteral(
                          "Refused unattended access for %1: its Corvane cannot send an authenticator code")
                          .arg(port_.peerName());
            reason = QStringLiteral("authenticator_required");
        }
        co_await port_.end(reason, display, false);
        co_return;
    }
    exchange->pending = *outcome;
    exchange->codeRequested = true;
    exchange->codeDeadline = QDateTime::currentDateTimeUtc().addSecs(kCodeSeconds);
    port_.sendControl(exchange->codeRequest());
    armAuthTimer(id, kCodeSeconds);
    port_.showStatus(QStringLiteral("Waiting for the authenticator code from %1").arg(port_.peerName()));
    port_.changed();
}

QCoro::Task<> UnattendedHost::authCode(nlohmann::ordered_json message, QString id) {
    const std::shared_ptr<HostAuthSession> exchange = hostAuth_;
    const SessionRecord* record = port_.record();
    if (record == nullptr || record->id != id || record->mode != QLatin1String("unattended") || !exchange ||
        exchange->sessionId != id || !exchange->codeRequested || exchange->codeAnswered ||
        !sameNonce(message, *exchange)) {
        co_return;
    }
    QPointer<UnattendedHost> guard(this);
    std::optional<AuthOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await settings_.authenticator().verifyCode(
            exchange, message.value("code", nlohmann::ordered_json()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || !isCurrent(id) || (!failure && !outcome)) {
        co_return;
    }
    if (failure || !outcome->ok) {
        authTimer_.stop();
        sendAuthResult(*exchange, failure ? AuthOutcome::failure(QStringLiteral("unsupported")) : *outcome);
        const QString display =
            failure ? QStringLiteral("Unattended verification failed: ") + userMessage(failure)
                    : QStringLiteral("Refused unattended access for %1: ").arg(port_.peerName()) +
                          hostCodeReason(outcome->reason.value_or(""));
        auto reaching = letRefusalReachController();
        if (!co_await std::move(reaching)) {
            co_return;
        }
        co_await port_.end(QStringLiteral("authentication_failed"), display, false);
        co_return;
    }
    auto finishing = finishSignIn(exchange, std::make_shared<AuthOutcome>(*outcome), id);
    co_await std::move(finishing);
}

QCoro::Task<> UnattendedHost::finishSignIn(std::shared_ptr<HostAuthSession> exchange,
                                           std::shared_ptr<AuthOutcome> outcome, QString id) {
    QPointer<UnattendedHost> guard(this);
    const auto live = [&] {
        if (!guard || !isCurrent(id) || hostAuth_ != exchange) {
            throw StateError(QStringLiteral("The session ended"));
        }
    };
    std::exception_ptr failure;
    try {
        // The screen: the policy's display when the input helper names it, else the first one. The
        // displays are listed now, so a monitor plugged in since start-up can be the policy's.
        std::optional<QString> displayId;
        if (const std::optional<nlohmann::ordered_json> displays = co_await port_.displays()) {
            live();
            displayId = choosePolicyDisplay(*displays, settings_.policy().monitor);
        }
        co_await port_.capture(displayId);
        live();
        QStringList grant;
        const QStringList offered = port_.localCapabilities();
        for (const QString& capability : requestedCapabilities(*port_.session())) {
            if (offered.contains(capability) && outcome->capabilities.contains(capability) &&
                port_.record()->granted.contains(capability) && capability != kSoundCapability &&
                !grant.contains(capability)) {
                grant << capability;
            }
        }
        port_.followControlDisplay();
        if (grant.contains(kControlCapability)) {
            const bool control = co_await port_.consentControl();
            live();
            if (!control) {
                grant.removeAll(kControlCapability);
            }
        }
        const QStringList before = stringsOf(*port_.session(), "capabilities");
        port_.setGrant(grant);
        const QStringList narrowed = port_.narrowToGrant();
        exchange->grantKey = outcome->key;
        port_.showStatus(QStringLiteral("Unattended session — %1").arg(port_.peerName()));
        port_.changed();
        port_.windowWanted();
        port_.showPicture();
        if (narrowed.size() < before.size()) {
            co_await port_.narrowAtService(id, narrowed);
            live();
        }
        authTimer_.stop();
        exchange->authorized = true;
        port_.openInputGate(narrowed.contains(kControlCapability));
        sendAuthResult(*exchange, *outcome);
        authenticatedSent_.insert(id, QDateTime::currentDateTimeUtc());
        port_.sendService({{"type", "session.authenticated"}, {"sessionId", id.toStdString()}});
        port_.authorized();
        port_.changed();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard && isCurrent(id) && hostAuth_ == exchange) {
        sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("unsupported")));
        co_await port_.end(
            QStringLiteral("host_capture_ended"),
            QStringLiteral("The unattended session could not start safely: ") + userMessage(failure), false);
    }
}

}  // namespace corvane::unattended
