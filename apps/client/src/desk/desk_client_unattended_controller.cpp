// The controller's side of unattended access: answering the host's challenge with this device's
// key or the password and code the person types, following the host's verdict, and answering a
// host's enrolment request.
#include <QPointer>
#include <QRegularExpression>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "peer/session_media.h"
#include "unattended/unattended_access.h"

namespace corvane {

using namespace unattended;

QCoro::Task<> DeskClient::controllerChallenge(Json message) {
    const std::optional<Challenge> challenge = unattended_->signIn.takeChallenge(message);
    if (!challenge) {
        co_return;
    }
    const QString id = sessionId();
    QPointer<DeskClient> guard(this);
    const DeviceIdentity* identity = deviceIdentity();
    if (challenge->purpose == QLatin1String("enroll")) {
        const std::optional<QString> recordId =
            sessionRecord() ? std::optional<QString>(sessionRecord()->id) : std::nullopt;
        if (const auto refusal = unattended_->signIn.enrollChallenge(*challenge, sessionUnattended(),
                                                                     recordId, identity, peerName())) {
            sendControl(*refusal);
        }
        emit changed();
        co_return;
    }
    std::optional<Json> keyResponse;
    if (identity != nullptr &&
        unattended_->signIn.wantsKey(*challenge, sessionUnattended(), lastUnattended())) {
        const DeviceIdentity signer = *identity;
        const std::optional<QString> transcript =
            co_await transcriptFor(*this, challenge->nonce, challenge->purpose);
        if (!guard || !hasSession() || sessionId() != id) {
            co_return;
        }
        if (transcript) {
            keyResponse = deviceKeyResponse(signer, challenge->nonce, *transcript, challenge->purpose);
        }
    }
    const std::optional<Json> answer =
        unattended_->signIn.unattendedChallenge(*challenge, sessionUnattended(), lastUnattended(),
                                                std::move(keyResponse), QDateTime::currentDateTimeUtc());
    if (answer) {
        sendControl(*answer);
    }
    if (!unattended_->signIn.status.isEmpty()) {
        link_.display = unattended_->signIn.status;
    }
    emit changed();
}

void DeskClient::controllerCodeRequest(const Json& message) {
    if (unattended_->signIn.codeRequest(message, QDateTime::currentDateTimeUtc())) {
        link_.display = unattended_->signIn.status;
        emit changed();
    }
}

void DeskClient::controllerResult(const Json& message) {
    const ControllerSignIn::Verdict verdict = unattended_->signIn.result(message, peerName());
    if (!verdict.taken) {
        return;
    }
    if (verdict.authenticated) {
        link_.display = QStringLiteral("Connected (unattended)");
        // Control allowed from the start of the session is remembered like control allowed later.
        if (canControl()) {
            noteControlSeen();
        }
        announce();
    } else if (!verdict.enrollment) {
        link_.display = unattended_->signIn.status;
        if (verdict.lockSeconds) {
            QString desk = textOf(*sessionObject(), "hostPublicId");
            if (desk.isEmpty()) {
                desk = lastTarget();
            }
            desk.remove(QRegularExpression(QStringLiteral("\\s")));
            if (!desk.isEmpty()) {
                refusals().addLockout(desk, now() + std::chrono::seconds(*verdict.lockSeconds));
                scheduleWaitExpiry();
            }
        }
    }
    emit changed();
}

void DeskClient::submitPassword(const QString& password) {
    sendControl(unattended_->signIn.submitPassword(password));
    link_.display = unattended_->signIn.status;
    emit changed();
}

void DeskClient::submitCode(const QString& code) {
    sendControl(unattended_->signIn.submitCode(code));
    link_.display = unattended_->signIn.status;
    emit changed();
}

QCoro::Task<> DeskClient::answerEnroll(bool accept) {
    const EnrollRequest* request = enrollRequest();
    if (request == nullptr) {
        co_return;
    }
    const EnrollRequest asked = *request;
    QPointer<DeskClient> guard(this);
    std::optional<Json> keyResponse;
    const DeviceIdentity* identity = deviceIdentity();
    if (accept && identity != nullptr && hasSession() && sessionId() == asked.sessionId) {
        const DeviceIdentity signer = *identity;
        const std::optional<QString> transcript =
            co_await transcriptFor(*this, asked.nonce, QStringLiteral("enroll"));
        if (!guard) {
            co_return;
        }
        if (transcript) {
            keyResponse = deviceKeyResponse(signer, asked.nonce, *transcript, QStringLiteral("enroll"));
        }
    }
    const std::optional<Json> answer = unattended_->signIn.answerEnroll(
        accept, hasSession() ? sessionId() : QString(), std::move(keyResponse));
    if (answer) {
        sendControl(*answer);
    }
    emit changed();
}

ControllerAuthState DeskClient::controllerAuth() const {
    return unattended_->signIn.state;
}

QString DeskClient::authStatus() const {
    return unattended_->signIn.status;
}

bool DeskClient::passwordRequested() const {
    return !host() && unattended_->signIn.state == ControllerAuthState::PasswordRequired;
}

bool DeskClient::codeRequested() const {
    return !host() && unattended_->signIn.state == ControllerAuthState::CodeRequired;
}

const EnrollRequest* DeskClient::enrollRequest() const {
    return unattended_->signIn.enrollRequest ? &*unattended_->signIn.enrollRequest : nullptr;
}

QString DeskClient::trustNotice() const {
    return unattended_->signIn.trustNotice;
}

}  // namespace corvane
