// DeskClient: the controller's unattended sign-in (unattended/UnattendedController), what it needs
// of the desk and its session, and the routes to it.
#include <QRegularExpression>

#include "desk/desk_client.h"
#include "unattended/unattended_controller.h"

namespace corvane {

using namespace unattended;

void DeskClient::setUpUnattendedController() {
    UnattendedControllerPort port;
    port.sessionId = [this] { return hasSession() ? std::optional<QString>(sessionId()) : std::nullopt; };
    port.acceptedId = [this] {
        return slot_->record ? std::optional<QString>(slot_->record->id) : std::nullopt;
    };
    port.hosting = [this] { return host(); };
    port.sessionUnattended = [this] { return sessionUnattended(); };
    port.requestedUnattended = [this] { return slot_->unattendedRequest; };
    port.peerName = [this] { return peerName(); };
    port.identity = [this] { return deviceIdentity(); };
    port.transcript = [this](QString nonce, QString purpose) {
        return transcriptFor(*this, std::move(nonce), std::move(purpose));
    };
    port.send = [this](const Json& message) { sendControl(message); };
    port.showStatus = [this](const QString& text) { link().display = text; };
    port.signedIn = [this] {
        // Control allowed from the start of the session is remembered like control allowed later.
        if (canControl()) {
            noteControlSeen();
        }
        announce();
    };
    port.lockedOut = [this](int seconds) {
        QString desk = textOf(*slot_->session, "hostPublicId");
        if (desk.isEmpty()) {
            desk = slot_->lastTarget;
        }
        desk.remove(QRegularExpression(QStringLiteral("\\s")));
        if (!desk.isEmpty()) {
            slot_->refusals.addLockout(desk, now() + std::chrono::seconds(seconds));
            scheduleWaitExpiry();
        }
    };
    port.changed = [this] { emit changed(); };
    unattendedController_ = std::make_unique<UnattendedController>(std::move(port), this);
}

QCoro::Task<> DeskClient::controllerChallenge(Json message) {
    return unattendedController_->challenge(std::move(message));
}

void DeskClient::controllerCodeRequest(const Json& message) {
    unattendedController_->codeRequest(message);
}

void DeskClient::controllerResult(const Json& message) {
    unattendedController_->result(message);
}

void DeskClient::submitPassword(const QString& password) {
    unattendedController_->submitPassword(password);
}

void DeskClient::submitCode(const QString& code) {
    unattendedController_->submitCode(code);
}

QCoro::Task<> DeskClient::answerEnroll(bool accept) {
    return unattendedController_->answerEnroll(accept);
}

ControllerAuthState DeskClient::controllerAuth() const {
    return unattendedController_->state();
}

QString DeskClient::authStatus() const {
    return unattendedController_->status();
}

bool DeskClient::passwordRequested() const {
    return unattendedController_->passwordRequested();
}

bool DeskClient::codeRequested() const {
    return unattendedController_->codeRequested();
}

std::optional<QDateTime> DeskClient::passwordDeadline() const {
    return unattendedController_->passwordDeadline();
}

std::optional<QDateTime> DeskClient::codeDeadline() const {
    return unattendedController_->codeDeadline();
}

const EnrollRequest* DeskClient::enrollRequest() const {
    return unattendedController_->enrollRequest();
}

QString DeskClient::trustNotice() const {
    return unattendedController_->trustNotice();
}

void DeskClient::unattendedRequested() {
    unattendedController_->requested();
}

}  // namespace corvane
