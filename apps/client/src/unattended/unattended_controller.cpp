#include "unattended/unattended_controller.h"

#include <QDateTime>
#include <QPointer>

namespace corvane::unattended {

using Json = nlohmann::ordered_json;

UnattendedController::UnattendedController(UnattendedControllerPort port, QObject* parent)
    : QObject(parent), port_(std::move(port)) {}

QCoro::Task<std::optional<Json>> UnattendedController::keyResponse(DeviceIdentity signer, QString nonce,
                                                                   QString purpose) {
    const std::optional<QString> transcript = co_await port_.transcript(nonce, purpose);
    if (!transcript) {
        co_return std::nullopt;
    }
    co_return deviceKeyResponse(signer, nonce, *transcript, purpose);
}

QCoro::Task<> UnattendedController::challenge(Json message) {
    const std::optional<Challenge> challenge = signIn_.takeChallenge(message);
    if (!challenge) {
        co_return;
    }
    const std::optional<QString> id = port_.sessionId();
    QPointer<UnattendedController> guard(this);
    const DeviceIdentity* identity = port_.identity();
    if (challenge->purpose == QLatin1String("enroll")) {
        if (const auto refusal = signIn_.enrollChallenge(*challenge, port_.sessionUnattended(),
                                                         port_.acceptedId(), identity, port_.peerName())) {
            port_.send(*refusal);
        }
        port_.changed();
        co_return;
    }
    std::optional<Json> keyAnswer;
    if (identity != nullptr &&
        signIn_.wantsKey(*challenge, port_.sessionUnattended(), port_.requestedUnattended())) {
        auto signing = keyResponse(*identity, challenge->nonce, challenge->purpose);
        keyAnswer = co_await std::move(signing);
        if (!guard) {
            co_return;
        }
        const std::optional<QString> now = port_.sessionId();
        if (!now || now != id) {
            co_return;
        }
    }
    const std::optional<Json> answer =
        signIn_.unattendedChallenge(*challenge, port_.sessionUnattended(), port_.requestedUnattended(),
                                    std::move(keyAnswer), QDateTime::currentDateTimeUtc());
    if (answer) {
        port_.send(*answer);
    }
    if (!signIn_.status.isEmpty()) {
        port_.showStatus(signIn_.status);
    }
    port_.changed();
}

void UnattendedController::codeRequest(const Json& message) {
    if (signIn_.codeRequest(message, QDateTime::currentDateTimeUtc())) {
        port_.showStatus(signIn_.status);
        port_.changed();
    }
}

void UnattendedController::result(const Json& message) {
    const ControllerSignIn::Verdict verdict = signIn_.result(message, port_.peerName());
    if (!verdict.taken) {
        return;
    }
    if (verdict.authenticated) {
        port_.showStatus(QStringLiteral("Connected (unattended)"));
        port_.signedIn();
    } else if (!verdict.enrollment) {
        port_.showStatus(signIn_.status);
        if (verdict.lockSeconds) {
            port_.lockedOut(*verdict.lockSeconds);
        }
    }
    port_.changed();
}

void UnattendedController::submitPassword(const QString& password) {
    port_.send(signIn_.submitPassword(password));
    port_.showStatus(signIn_.status);
    port_.changed();
}

void UnattendedController::submitCode(const QString& code) {
    port_.send(signIn_.submitCode(code));
    port_.showStatus(signIn_.status);
    port_.changed();
}

QCoro::Task<> UnattendedController::answerEnroll(bool accept) {
    if (!signIn_.enrollRequest) {
        co_return;
    }
    const EnrollRequest asked = *signIn_.enrollRequest;
    QPointer<UnattendedController> guard(this);
    std::optional<Json> keyAnswer;
    const DeviceIdentity* identity = port_.identity();
    if (accept && identity != nullptr && port_.sessionId() == asked.sessionId) {
        auto signing = keyResponse(*identity, asked.nonce, QStringLiteral("enroll"));
        keyAnswer = co_await std::move(signing);
        if (!guard) {
            co_return;
        }
    }
    const std::optional<Json> answer =
        signIn_.answerEnroll(accept, port_.sessionId().value_or(QString()), std::move(keyAnswer));
    if (answer) {
        port_.send(*answer);
    }
    port_.changed();
}

bool UnattendedController::passwordRequested() const {
    return !port_.hosting() && signIn_.state == ControllerAuthState::PasswordRequired;
}

bool UnattendedController::codeRequested() const {
    return !port_.hosting() && signIn_.state == ControllerAuthState::CodeRequired;
}

}  // namespace corvane::unattended
