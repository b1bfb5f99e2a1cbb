// Remote input's place in the desk client: the glue (input/desk_input_glue.h) is made here with
// what it needs of the session, and the screens' calls are handed to it.
#include "desk/desk_client.h"
#include "input/desk_input_glue.h"
#include "live/live_features.h"
#include "peer/session_media.h"
#include "rtc/screen_capture.h"
#include "session/session_record.h"

namespace corvane {

void DeskClient::setUpInput() {
    input_ = std::make_unique<DeskInputGlue>(
        *clock_, secrets_,
        DeskInputPort{
            .sessionId = [this] { return sessionId(); },
            .epoch = [this] { return epoch(); },
            .hasSession = [this] { return hasSession(); },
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
            .noteActivity = [this] { live_->noteActivity(); },
            .sendControl = [this](const Json& message) { return sendControl(message); },
            .notify = [this](const QString& text) { notify(text); },
            .showError =
                [this](const QString& text) {
                    error_ = text;
                    emit changed();
                },
            .changed = [this] { emit changed(); },
            .refuseWideningWhileHolding = [this] { refuseWideningWhileHolding(); },
            .sessionCapabilities = [this] { return stringsOf(*slot_->session, "capabilities"); },
            .recordControlGrant =
                [this](bool granted) {
                    const QString control = QStringLiteral("input.control");
                    if (!slot_->record) {
                        return;
                    }
                    if (!granted) {
                        slot_->record->granted.removeAll(control);
                    } else if (!slot_->record->granted.contains(control)) {
                        slot_->record->granted << control;
                    }
                },
            .postPermissions = [this](
                                   QString id, QStringList capabilities,
                                   bool narrowing) { return postPermissions(id, capabilities, narrowing); },
            .narrowLocally = [this](const QStringList& removed) { narrowLocally(removed); },
        });
    QObject::connect(this, &DeskClient::permissionsChanged, input_.get(), &DeskInputGlue::permissionsChanged);
}

QCoro::Task<> DeskClient::probeInput() {
    return input_->probe();
}

bool DeskClient::inputSupported() const {
    return input_->inputSupported();
}

QString DeskClient::inputStatus() const {
    return input_->inputStatus();
}

int DeskClient::controlSeq() const {
    return input_->controlSeq();
}

int DeskClient::nextControlSeq() {
    return input_->nextControlSeq();
}

bool DeskClient::controlEligible() const {
    return input_->controlEligible();
}

void DeskClient::setControlEligible(bool eligible) {
    input_->setControlEligible(eligible);
}

std::shared_ptr<DeskInput> DeskClient::deskInput() const {
    return input_->parts();
}

std::optional<QString> DeskClient::controlDisplayId() const {
    return input_->controlDisplayId();
}

NativeInput& DeskClient::nativeInput() {
    return input_->nativeInput();
}

QCoro::Task<std::optional<QString>> DeskClient::controlTargetFor(QString displayId) {
    return input_->controlTargetFor(std::move(displayId));
}

void DeskClient::sendInput(const Json& event) {
    input_->controller().sendInput(event);
}

void DeskClient::typeText(const QString& text) {
    input_->controller().typeText(text);
}

void DeskClient::stopTyping() {
    input_->controller().stopTyping();
}

void DeskClient::releaseKeys() {
    input_->controller().releaseKeys();
}

bool DeskClient::typing() const {
    return input_->controller().typing();
}

QString DeskClient::typingStatus() const {
    return input_->controller().typingStatus();
}

void DeskClient::clearTypingStatus() {
    input_->controller().clearTypingStatus();
}

void DeskClient::inputBlocked(const Json& message) {
    input_->inputBlocked(message);
}

QCoro::Task<> DeskClient::remoteInput(Json message, QString sessionId) {
    return input_->remoteInput(std::move(message), std::move(sessionId));
}

QCoro::Task<> DeskClient::helperHeartbeat(QString sessionId) {
    return input_->helperHeartbeat(std::move(sessionId));
}

QCoro::Task<> DeskClient::pauseRemoteInputWhile(std::function<QCoro::Task<>()> action,
                                                std::optional<QString> sessionId) {
    return input_->pauseRemoteInputWhile(std::move(action), std::move(sessionId));
}

bool DeskClient::remoteInputPaused() const {
    return input_->remoteInputPaused();
}

bool DeskClient::inputBlockedRecently() const {
    return input_->inputBlockedRecently();
}

std::optional<QString> DeskClient::consentPrompt() const {
    return input_->consentPrompt();
}

void DeskClient::hostWindowChanged(bool focused, bool pointerInside) {
    input_->hostWindowChanged(focused, pointerInside);
}

QCoro::Task<bool> DeskClient::consentControl(bool chosen) {
    return input_->consentControl(chosen);
}

QCoro::Task<> DeskClient::setControl(bool on) {
    return input_->setControl(on);
}

void DeskClient::inputSessionRequested() {
    input_->sessionRequested();
}

void DeskClient::inputSessionStarted() {
    input_->sessionStarted();
}

void DeskClient::inputSessionEnded() {
    input_->sessionEnded();
}

void DeskClient::followHelperGrant() {
    input_->followHelperGrant();
}

}  // namespace corvane
