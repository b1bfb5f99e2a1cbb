// DeskClient: the controller's unattended sign-in (unattended/UnattendedController), what it needs
// of the desk and its session, and the routes to it.

#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "unattended/unattended_controller.h"

namespace corvane {

using namespace unattended;

void DeskClient::setUpUnattendedController() {
    UnattendedControllerPort port;
    port.sessionId = [this] {
        return parts_->slot->hasSession() ? std::optional<QString>(parts_->slot->sessionId()) : std::nullopt;
    };
    port.acceptedId = [this] { return parts_->slot->acceptedId(); };
    port.hosting = [this] { return host(); };
    port.sessionUnattended = [this] { return sessionUnattended(); };
    port.requestedUnattended = [this] { return lastUnattended(); };
    port.peerName = [this] { return peerName(); };
    port.identity = [this] { return deviceIdentity(); };
    port.transcript = [this](QString nonce, QString purpose) {
        return transcriptFor(*this, std::move(nonce), std::move(purpose));
    };
    port.send = [this](const Json& message) { parts_->peer->sendControl(message); };
    port.showStatus = [this](const QString& text) { link().display = text; };
    port.signedIn = [this] {
        // Control allowed from the start of the session is remembered like control allowed later.
        if (canControl()) {
            parts_->slot->noteControlSeen();
        }
        parts_->peer->announce();
    };
    port.lockedOut = [this](int seconds) { parts_->slot->lockOut(std::chrono::seconds(seconds)); };
    port.changed = [this] { emit changed(); };
    parts_->unattendedController = std::make_unique<UnattendedController>(std::move(port), this);
}

void DeskClient::submitPassword(const QString& password) {
    parts_->unattendedController->submitPassword(password);
}

void DeskClient::submitCode(const QString& code) {
    parts_->unattendedController->submitCode(code);
}

QCoro::Task<> DeskClient::answerEnroll(bool accept) {
    return parts_->unattendedController->answerEnroll(accept);
}

ControllerAuthState DeskClient::controllerAuth() const {
    return parts_->unattendedController->state();
}

QString DeskClient::authStatus() const {
    return parts_->unattendedController->status();
}

bool DeskClient::passwordRequested() const {
    return parts_->unattendedController->passwordRequested();
}

bool DeskClient::codeRequested() const {
    return parts_->unattendedController->codeRequested();
}

std::optional<QDateTime> DeskClient::passwordDeadline() const {
    return parts_->unattendedController->passwordDeadline();
}

std::optional<QDateTime> DeskClient::codeDeadline() const {
    return parts_->unattendedController->codeDeadline();
}

const EnrollRequest* DeskClient::enrollRequest() const {
    return parts_->unattendedController->enrollRequest();
}

QString DeskClient::trustNotice() const {
    return parts_->unattendedController->trustNotice();
}

}  // namespace corvane
