// The host's side of unattended access: admission of an unattended request, the sign-in exchange
// on the control channel and authorisation of a signed-in controller (the enrolment of a trusted
// device: desk_client_unattended_enroll.cpp).
#include <QCoroTimer>
#include <QPointer>
#include <QTimer>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "input/desk_input.h"
#include "peer/session_media.h"
#include "rtc/data_channel.h"
#include "rtc/peer_connection.h"
#include "rtc/screen_capture.h"
#include "rtc/video_renderer.h"
#include "rtc/video_sender.h"
#include "session/host_session.h"
#include "unattended/auth_texts.h"
#include "unattended/authenticated_reports.h"
#include "unattended/transcript.h"
#include "unattended/unattended_access.h"
#include "unattended/unattended_controller.h"
#include "unattended/unattended_settings.h"
#include "update/update_hint.h"
#include "wire/user_message.h"

namespace corvane {

using namespace unattended;

namespace {

const QString kScreenView = QStringLiteral("screen.view");
const QString kAudio = QStringLiteral("audio.listen");
const QString kControl = QStringLiteral("input.control");

QStringList requestedList(const Json& session) {
    const Json* requested = json::member(session, "requestedCapabilities");
    return stringsOf(session, requested != nullptr ? "requestedCapabilities" : "capabilities");
}

}  // namespace

void DeskClient::setUpUnattended() {
    setUpUnattendedSettings();
    setUpUnattendedController();
    transcriptFor = [](DeskClient& client, QString nonce, QString purpose) {
        return client.signInTranscript(std::move(nonce), std::move(purpose));
    };
    unattended_->authTimer.setParent(this);
    unattended_->enrollTimer.setParent(this);
    QObject::connect(&unattended_->authTimer, &QTimer::timeout, this, [this] {
        const auto exchange = unattended_->hostAuth;
        if (!hasSession() || !sessionUnattended() || hostAuthorized() ||
            sessionId() != unattended_->authTimer.property("sessionId").toString()) {
            return;
        }
        if (exchange) {
            exchange->answered = true;
            sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("timeout")));
        }
        EndOptions options;
        options.display = QStringLiteral("Unattended request from %1 timed out").arg(peerName());
        end(QStringLiteral("authentication_failed"), options);
    });
    QObject::connect(&unattended_->enrollTimer, &QTimer::timeout, this, [this] {
        const auto exchange = unattended_->enrollAuth;
        if (!exchange || exchange->answered) {
            return;
        }
        exchange->answered = true;
        sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("timeout")));
        unattended_->enrollAuth.reset();
        unattended_->enrollStatus = QStringLiteral("The controller did not answer in time.");
        emit changed();
    });
}

void DeskClient::resetUnattendedExchange(bool ownUnattendedRequest) {
    unattended_->authTimer.stop();
    unattended_->enrollTimer.stop();
    unattended_->hostAuth.reset();
    unattended_->enrollAuth.reset();
    unattended_->decision.reset();
    unattended_->enrollCandidate.reset();
    unattended_->enrollStatus.clear();
    unattendedController_->newSession(ownUnattendedRequest);
}

void DeskClient::unattendedSessionEnded(const QString& reason) {
    unattended_->authTimer.stop();
    unattended_->enrollTimer.stop();
    unattended_->hostAuth.reset();
    unattended_->enrollAuth.reset();
    unattended_->decision.reset();
    unattended_->enrollCandidate.reset();
    if (hasSession()) {
        unattended_->authenticatedSent.remove(sessionId());
    }
    unattendedController_->sessionEnded(reason);
}

QCoro::Task<> DeskClient::consentUnattended() {
    const QString id = sessionId();
    const QString peer = peerName();
    const QString controller = sessionRecord()->controllerDeviceId;
    QPointer<DeskClient> guard(this);
    const UnattendedDecision decision =
        decideUnattended(unattendedSettings_->policy(), controller, requestedList(*slot_->session),
                         localCapabilities(), advertiseUnattended());
    std::optional<QString> refusal;
    const Json declined{{"accept", false}, {"capabilities", Json::array()}};
    if (updateRequired()) {
        // This version may accept nothing until it is updated; the decision is not used.
        try {
            co_await api("POST", sessionPath(id, "consent"), declined);
        } catch (...) {
        }
        refusal = update::updateUnattendedText(peer);
    } else if (!decision.ok) {
        try {
            co_await api("POST", sessionPath(id, "consent"), declined);
        } catch (...) {
        }
        refusal = QStringLiteral("Refused an unattended request from %1").arg(peer);
    } else {
        unattended_->decision = decision;
        armAuthTimer(id, kAnswerSeconds);
        QStringList grant = decision.capabilities;
        grant.removeAll(kAudio);
        sessionRecord()->granted = grant;
        const Json body{{"accept", true}, {"capabilities", jsonList(grant)}};
        bool mustUpdate = false;
        try {
            co_await api("POST", sessionPath(id, "consent"), body);
        } catch (const ApiError& error) {
            mustUpdate =
                error.code == QLatin1String("UPDATE_REQUIRED") && error.cause == QLatin1String("min_version");
            refusal = mustUpdate
                          ? update::updateUnattendedText(peer)
                          : QStringLiteral("Could not answer the unattended request from %1").arg(peer);
        } catch (...) {
            refusal = QStringLiteral("Could not answer the unattended request from %1").arg(peer);
        }
        if (mustUpdate) {
            try {
                co_await api("POST", sessionPath(id, "consent"), declined);
            } catch (...) {
            }
        }
    }
    if (!guard || !hasSession() || sessionId() != id) {
        co_return;
    }
    if (refusal) {
        EndOptions options;
        options.remote = true;
        options.display = refusal;
        co_await end(QStringLiteral("host_rejected"), options);
        co_return;
    }
    setDisplay(QStringLiteral("Verifying unattended request from %1").arg(peer));
    emit changed();
}

void DeskClient::armAuthTimer(const QString& sessionId, int seconds) {
    unattended_->authTimer.setProperty("sessionId", sessionId);
    unattended_->authTimer.start(seconds * 1000);
}

// A refusal (and a lock-out with its time) must reach the controller before the end closes the
// channel under it: the end waits until the channel handed the answer on, and a moment for it to
// cross, at most one second in all. Nothing else reaches a controller that is not signed in. False
// when the session is no longer this one afterwards.
QCoro::Task<bool> DeskClient::letRefusalReachController() {
    const QString id = sessionId();
    QPointer<DeskClient> self(this);
    if (QPointer<rtc::DataChannel> channel = media().controlChannel; channel && channel->isOpen()) {
        QTimer limit;
        limit.setSingleShot(true);
        limit.start(kRefusalCrossingMs);
        while (self && channel && channel->isOpen() && channel->bufferedAmount() > 0 && limit.isActive()) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
        }
    }
    co_await QCoro::sleepFor(std::chrono::milliseconds(kRefusalCrossingMs / 4));
    co_return self && self->sessionId() == id;
}

bool DeskClient::answersAuthenticated(const Json& message) {
    return unattended::answersAuthenticated(unattended_->authenticatedSent, message,
                                            QDateTime::currentDateTimeUtc());
}

void DeskClient::sendAuthResult(HostAuthSession& exchange, const AuthOutcome& outcome) {
    if (exchange.resultSent) {
        return;
    }
    exchange.resultSent = true;
    sendControl(outcome.message(exchange.nonce));
}

void DeskClient::startHostSignIn(const QString& id) {
    if (!host() || !sessionRecord() || sessionRecord()->id != id || sessionId() != id ||
        sessionRecord()->mode != QLatin1String("unattended") || !unattended_->decision ||
        unattended_->hostAuth) {
        return;
    }
    const QString controller = sessionRecord()->controllerDeviceId;
    const QStringList methods =
        unattendedSettings_->authenticator().methodsFor(controller, unattended_->decision->methods);
    unattended_->hostAuth = std::make_shared<HostAuthSession>(
        controller, methods.isEmpty() ? unattended_->decision->methods : methods,
        QStringLiteral("unattended"), id, QDateTime::currentDateTimeUtc(), peerName());
    sendControl(unattended_->hostAuth->challenge());
    if (methods.isEmpty()) {
        unattended_->hostAuth->answered = true;
        unattended_->authTimer.stop();
        sendAuthResult(
            *unattended_->hostAuth,
            AuthOutcome::lockedOut(unattendedSettings_->authenticator().lockFor(controller).seconds));
        EndOptions options;
        options.display = QStringLiteral("Refused %1: locked out after failed passwords").arg(peerName());
        end(QStringLiteral("authentication_failed"), options);
        return;
    }
    armAuthTimer(id, kAnswerSeconds);
    emit changed();
}

QCoro::Task<std::optional<QString>> DeskClient::signInTranscript(QString nonce, QString purpose) {
    if (!media().connection || !slot_->record || sessionId() != slot_->record->id) {
        co_return std::nullopt;
    }
    const SessionRecord record = *sessionRecord();
    QPointer<DeskClient> guard(this);
    rtc::PeerConnection* connection = media().connection.get();
    try {
        const rtc::StatsReports reports = co_await connection->stats();
        if (!guard || !peerCurrent(connection, record.id)) {
            co_return std::nullopt;
        }
        Json list = Json::array();
        for (const rtc::StatsReport& report : reports) {
            list.push_back(report);
        }
        const auto prints =
            transcriptFingerprints(connection->localDescription(), connection->remoteDescription(), list);
        if (!prints) {
            co_return std::nullopt;
        }
        const bool hosting = deviceId() == record.hostDeviceId || hub()->deviceId() == record.hostDeviceId;
        const QString hostPrint = hosting ? prints->first : prints->second;
        const QString controllerPrint = hosting ? prints->second : prints->first;
        co_return authTranscript(record.controllerDeviceId, controllerPrint, record.hostDeviceId, hostPrint,
                                 nonce, purpose, record.id);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> DeskClient::hostAuthResponse(Json message, QString id) {
    if (!sessionRecord() || sessionRecord()->id != id) {
        co_return;
    }
    const bool signIn = sessionRecord()->mode == QLatin1String("unattended");
    const std::shared_ptr<HostAuthSession> exchange =
        signIn ? unattended_->hostAuth : unattended_->enrollAuth;
    if (!exchange || exchange->answered || exchange->sessionId != id ||
        json::text(message, "nonce", 64) != std::optional<std::string>(exchange->nonce.toStdString())) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    std::optional<AuthOutcome> outcome;
    std::exception_ptr failure;
    try {
        const std::optional<QString> transcript =
            co_await transcriptFor(*this, exchange->nonce, exchange->purpose);
        if (!guard) {
            co_return;
        }
        outcome = co_await unattendedSettings_->authenticator().verify(exchange, message, transcript);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || !hasSession() || sessionId() != id) {
        co_return;
    }
    if (failure) {
        exchange->answered = true;
        sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("unsupported")));
        if (!signIn) {
            unattended_->enrollTimer.stop();
            unattended_->enrollAuth.reset();
            unattended_->enrollStatus =
                QStringLiteral("Checking the controller's device key failed: ") + userMessage(failure);
            emit changed();
        } else {
            EndOptions options;
            options.display = QStringLiteral("Unattended verification failed: ") + userMessage(failure);
            co_await end(QStringLiteral("authentication_failed"), options);
        }
        co_return;
    }
    if (!outcome) {
        co_return;
    }
    if (!signIn) {
        unattended_->enrollTimer.stop();
        if (outcome->ok) {
            const QString publicId = textOf(*sessionObject(), "controllerPublicId");
            const QString name = textOf(*sessionObject(), "controllerName");
            unattended_->enrollCandidate = EnrollCandidate{
                exchange->controllerDeviceId, publicId, name.isEmpty() ? QStringLiteral("Controller") : name,
                outcome->publicKey.value_or("")};
            unattended_->enrollStatus = QStringLiteral("Compare the fingerprint with the controller screen.");
        } else {
            sendAuthResult(*exchange, *outcome);
            unattended_->enrollAuth.reset();
            unattended_->enrollStatus = QStringLiteral("The controller could not prove its device key: ") +
                                        hostAuthReason(outcome->reason.value_or("")) + ".";
        }
        emit changed();
        co_return;
    }
    if (!outcome->ok) {
        unattended_->authTimer.stop();
        sendAuthResult(*exchange, *outcome);
        EndOptions options;
        options.display = QStringLiteral("Refused unattended access for %1: ").arg(peerName()) +
                          hostAuthReason(outcome->reason.value_or(""));
        auto reaching = letRefusalReachController();
        if (!co_await std::move(reaching)) {
            co_return;
        }
        co_await end(QStringLiteral("authentication_failed"), options);
        co_return;
    }
    if (!unattendedSettings_->policy().totp) {
        auto finishing = finishSignIn(exchange, std::make_shared<AuthOutcome>(*outcome), id);
        co_await std::move(finishing);
        co_return;
    }
    // The second factor: a code from the authenticator app.
    const QString controller = exchange->controllerDeviceId;
    const LockStatus codeLock = unattendedSettings_->authenticator().codeLockFor(controller);
    if (!offersCodeFactor(message) || codeLock.locked) {
        unattended_->authTimer.stop();
        EndOptions options;
        QString reason = QStringLiteral("authentication_failed");
        if (codeLock.locked && offersCodeFactor(message)) {
            sendAuthResult(*exchange, AuthOutcome::lockedOut(codeLock.seconds));
            options.display =
                QStringLiteral("Refused %1: locked out after wrong authenticator codes").arg(peerName());
        } else {
            sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("unsupported")));
            options.display =
                QStringLiteral(
                    "Refused unattended access for %1: its Corvane cannot send an authenticator code")
                    .arg(peerName());
            reason = QStringLiteral("authenticator_required");
        }
        co_await end(reason, options);
        co_return;
    }
    exchange->pending = *outcome;
    exchange->codeRequested = true;
    exchange->codeDeadline = QDateTime::currentDateTimeUtc().addSecs(kCodeSeconds);
    sendControl(exchange->codeRequest());
    armAuthTimer(id, kCodeSeconds);
    setDisplay(QStringLiteral("Waiting for the authenticator code from %1").arg(peerName()));
    emit changed();
}

QCoro::Task<> DeskClient::hostAuthCode(Json message, QString id) {
    const std::shared_ptr<HostAuthSession> exchange = unattended_->hostAuth;
    if (!sessionRecord() || sessionRecord()->id != id ||
        sessionRecord()->mode != QLatin1String("unattended") || !exchange || exchange->sessionId != id ||
        !exchange->codeRequested || exchange->codeAnswered ||
        json::text(message, "nonce", 64) != std::optional<std::string>(exchange->nonce.toStdString())) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    std::optional<AuthOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome =
            co_await unattendedSettings_->authenticator().verifyCode(exchange, message.value("code", Json()));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || !hasSession() || sessionId() != id || (!failure && !outcome)) {
        co_return;
    }
    if (failure || !outcome->ok) {
        unattended_->authTimer.stop();
        sendAuthResult(*exchange, failure ? AuthOutcome::failure(QStringLiteral("unsupported")) : *outcome);
        EndOptions options;
        options.display = failure ? QStringLiteral("Unattended verification failed: ") + userMessage(failure)
                                  : QStringLiteral("Refused unattended access for %1: ").arg(peerName()) +
                                        hostCodeReason(outcome->reason.value_or(""));
        auto reaching = letRefusalReachController();
        if (!co_await std::move(reaching)) {
            co_return;
        }
        co_await end(QStringLiteral("authentication_failed"), options);
        co_return;
    }
    auto finishing = finishSignIn(exchange, std::make_shared<AuthOutcome>(*outcome), id);
    co_await std::move(finishing);
}

QCoro::Task<> DeskClient::finishSignIn(std::shared_ptr<HostAuthSession> exchange,
                                       std::shared_ptr<AuthOutcome> outcome, QString id) {
    QPointer<DeskClient> guard(this);
    const auto live = [&] {
        if (!guard || !hasSession() || sessionId() != id || unattended_->hostAuth != exchange) {
            throw StateError(QStringLiteral("The session ended"));
        }
    };
    std::exception_ptr failure;
    try {
        // The screen: the policy's display when the input helper names it, else the first one. The
        // displays are listed now, so a monitor plugged in since start-up can be the policy's.
        std::optional<QString> displayId;
        if (inputSupported()) {
            const std::shared_ptr<DeskInput> input = deskInput();
            co_await input->native.probe();
            co_await input->native.close();
            live();
            displayId = choosePolicyDisplay(input->native.displays(), unattendedSettings_->policy().monitor);
        }
        if (captureScreen) {
            co_await captureScreen(*this, displayId, false);
        }
        live();
        QStringList grant;
        for (const QString& capability : requestedList(*sessionObject())) {
            if (localCapabilities().contains(capability) && outcome->capabilities.contains(capability) &&
                sessionRecord()->granted.contains(capability) && capability != kAudio &&
                !grant.contains(capability)) {
                grant << capability;
            }
        }
        setControlEligible(controlDisplayId().has_value());
        if (grant.contains(kControl)) {
            const bool control = co_await consentControl(true);
            live();
            if (!control) {
                grant.removeAll(kControl);
            }
        }
        const QStringList before = stringsOf(*sessionObject(), "capabilities");
        sessionRecord()->granted = grant;
        const QStringList narrowed = sessionRecord()->narrow((*sessionObject())["capabilities"]);
        (*sessionObject())["capabilities"] = jsonList(narrowed);
        exchange->grantKey = outcome->key;
        setDisplay(QStringLiteral("Unattended session — %1").arg(peerName()));
        emit changed();
        emit windowWanted();
        if (media().videoSender != nullptr && media().screen) {
            media().videoSender->setSource(media().screen.get());
            videoRenderer_->setSource(media().screen->frames());
        }
        if (narrowed.size() < before.size()) {
            co_await postPermissions(id, narrowed, true);
            live();
        }
        unattended_->authTimer.stop();
        exchange->authorized = true;
        deskInput()->host.gate().grant(epoch(), narrowed.contains(kControl));
        sendAuthResult(*exchange, *outcome);
        unattended_->authenticatedSent.insert(id, QDateTime::currentDateTimeUtc());
        send({{"type", "session.authenticated"}, {"sessionId", id.toStdString()}});
        applyLocalAudio();
        liveSessionAuthorized();
        emit changed();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard && hasSession() && sessionId() == id && unattended_->hostAuth == exchange) {
        sendAuthResult(*exchange, AuthOutcome::failure(QStringLiteral("unsupported")));
        EndOptions options;
        options.display =
            QStringLiteral("The unattended session could not start safely: ") + userMessage(failure);
        co_await end(QStringLiteral("host_capture_ended"), options);
    }
}

}  // namespace corvane
