// Remote input's place in the desk client: the glue (input/desk_input_glue.h) is made here with
// what it needs of the session, and the screens' calls are handed to it.
#include "desk/desk_client.h"
#include "desk/desk_client_parts.h"
#include "input/desk_input_glue.h"
#include "live/live_features.h"
#include "peer/session_media.h"
#include "rtc/screen_capture.h"
#include "session/session_record.h"

namespace corvane {

namespace {

QCoro::Task<> registerQuietly(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        // the next connect registers again
    }
}

}  // namespace

void DeskClient::setUpInput() {
    parts_->input = std::make_unique<DeskInputGlue>(
        *clock_, secrets_,
        DeskInputPort{
            .sessionId = [this] { return parts_->slot->sessionId(); },
            .epoch = [this] { return epoch(); },
            .hasSession = [this] { return parts_->slot->hasSession(); },
            .host = [this] { return host(); },
            .pending = [this] { return pending(); },
            .active = [this] { return active(); },
            .hostAuthorized = [this] { return hostAuthorized(); },
            .capabilities = [this] { return capabilities(); },
            .canSend = [this] { return canControl() && !peerInterrupted() && !ending(); },
            .capturedDisplay = [this]() -> std::optional<QString> {
                if (media().screen && media().screen->target().kind == rtc::CaptureTarget::Kind::Display) {
                    return media().screen->target().displayId;
                }
                return std::nullopt;
            },
            .noteActivity = [this] { parts_->live->noteActivity(); },
            .sendControl = [this](const Json& message) { return parts_->peer->sendControl(message); },
            .notify = [this](const QString& text) { notify(text); },
            .showError =
                [this](const QString& text) {
                    error_ = text;
                    emit changed();
                },
            .messageUnusable =
                [this](const QString& sessionId, std::exception_ptr failure) {
                    parts_->peer->messageUnusable(sessionId, failure);
                },
            .changed = [this] { emit changed(); },
            .refuseWideningWhileHolding = [this] { parts_->permissions->refuseWideningWhileHolding(); },
            .sessionCapabilities = [this] { return parts_->slot->capabilityList(); },
            .recordControlGrant =
                [this](bool granted) { parts_->slot->recordGrant(QStringLiteral("input.control"), granted); },
            .postPermissions =
                [this](QString id, QStringList capabilities, bool narrowing) {
                    return parts_->permissions->postPermissions(id, capabilities, narrowing);
                },
            .narrowLocally =
                [this](const QStringList& removed) { parts_->permissions->narrowLocally(removed); },
            .clearError =
                [this](const QString& text) {
                    if (error_ == text) {
                        error_.clear();
                        emit changed();
                    }
                },
            .inputSupportKnown =
                [this] {
                    // Registered while the probe still ran: the service learns what it found.
                    if (link().online && parts_->identity.detailsChanged()) {
                        registerQuietly(reRegister());
                    }
                },
        });
    QObject::connect(this, &DeskClient::permissionsChanged, parts_->input.get(),
                     &DeskInputGlue::permissionsChanged);
}

bool DeskClient::inputSupported() const {
    return parts_->input->inputSupported();
}

QString DeskClient::inputStatus() const {
    return parts_->input->inputStatus();
}

int DeskClient::controlSeq() const {
    return parts_->input->controlSeq();
}

void DeskClient::setControlEligible(bool eligible) {
    parts_->input->setControlEligible(eligible);
}

std::optional<QString> DeskClient::controlDisplayId() const {
    return parts_->input->controlDisplayId();
}

NativeInput& DeskClient::nativeInput() {
    return parts_->input->nativeInput();
}

QCoro::Task<std::optional<QString>> DeskClient::controlTargetFor(QString displayId) {
    return parts_->input->controlTargetFor(std::move(displayId));
}

void DeskClient::sendInput(const Json& event) {
    parts_->input->controller().sendInput(event);
}

void DeskClient::typeText(const QString& text) {
    parts_->input->controller().typeText(text);
}

void DeskClient::stopTyping() {
    parts_->input->controller().stopTyping();
}

void DeskClient::releaseKeys() {
    parts_->input->controller().releaseKeys();
}

bool DeskClient::typing() const {
    return parts_->input->controller().typing();
}

QString DeskClient::typingStatus() const {
    return parts_->input->controller().typingStatus();
}

void DeskClient::clearTypingStatus() {
    parts_->input->controller().clearTypingStatus();
}

void DeskClient::inputBlocked(const Json& message) {
    parts_->input->inputBlocked(message);
}

QCoro::Task<> DeskClient::remoteInput(Json message, QString sessionId) {
    return parts_->input->remoteInput(std::move(message), std::move(sessionId));
}

QCoro::Task<> DeskClient::helperHeartbeat(QString sessionId) {
    return parts_->input->helperHeartbeat(std::move(sessionId));
}

QCoro::Task<> DeskClient::pauseRemoteInputWhile(std::function<QCoro::Task<>()> action,
                                                std::optional<QString> sessionId) {
    return parts_->input->pauseRemoteInputWhile(std::move(action), std::move(sessionId));
}

bool DeskClient::remoteInputPaused() const {
    return parts_->input->remoteInputPaused();
}

bool DeskClient::inputBlockedRecently() const {
    return parts_->input->inputBlockedRecently();
}

std::optional<QString> DeskClient::consentPrompt() const {
    return parts_->input->consentPrompt();
}

void DeskClient::hostWindowChanged(bool focused, bool pointerInside) {
    parts_->input->hostWindowChanged(focused, pointerInside);
}

QCoro::Task<> DeskClient::setControl(bool on) {
    return parts_->input->setControl(on);
}

}  // namespace corvane
