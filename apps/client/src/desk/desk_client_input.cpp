// Remote input of one desk client: the helper's probe at start-up, the controller's input events,
// and on the host the controller's "input" and "heartbeat" through the gate, the queue and the
// helper, with the helper's grant following the session's permissions and every helper failure
// that leaves input dead turning remote control off where the person sees it.
#include <QPointer>

#include "core/errors.h"
#include "desk/desk_client.h"
#include "input/control_display.h"
#include "input/desk_input.h"
#include "input/helper_failures.h"
#include "input/input_blocked.h"
#include "peer/session_media.h"
#include "rtc/screen_capture.h"

namespace corvane {

namespace {

const QString kControl = QStringLiteral("input.control");

}  // namespace

void DeskClient::setUpInput() {
    // The input parts outlive this client while a probe or a helper call still runs with them: every
    // way back into the client checks that it still exists, and a client that is gone has no session
    // and no authorised host, so what still runs settles without acting.
    const QPointer<DeskClient> self(this);
    auto currentSession = [self]() -> std::optional<QString> {
        const QString id = self ? self->sessionId() : QString();
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    };
    auto authorized = [self] { return self && self->hostAuthorized(); };
    auto notifyChanged = [self] {
        if (self) {
            emit self->changed();
        }
    };
    HelperSessionPort helperPort{
        .sessionId = currentSession,
        .sessionEpoch = [self] { return self ? static_cast<std::int64_t>(self->epoch()) : 0; },
        .authorizedHost = authorized,
        .gateOpen = [self] { return self && self->input_->host.gate().open(); },
        .displayId = [self] { return self ? self->controlDisplayId() : std::optional<QString>(); },
        .ensurePortalConsent =
            [self] {
                if (!self) {
                    throw StateError(QStringLiteral("The session ended"));
                }
                return self->input_->portal.ensure();
            },
        .clearQueue =
            [self] {
                if (self) {
                    self->input_->host.queue().clear();
                }
            },
    };
    HostInputPort hostPort{
        .authorizedHost = authorized,
        .sessionId = currentSession,
        .noteActivity =
            [self] {
                if (self) {
                    self->noteActivity();
                }
            },
        .sendControl =
            [self](const Json& message) {
                if (self) {
                    self->sendControl(message);
                }
            },
        .changed = notifyChanged,
        .stopRemoteControl =
            [self](const QString& reason) {
                if (self) {
                    self->stopRemoteControl(reason);
                }
            },
    };
    ControllerInputPort controllerPort{
        .canSend =
            [self] { return self && self->canControl() && !self->peerInterrupted() && !self->ending(); },
        .sessionId = [self] { return self ? self->sessionId() : QString(); },
        .sendNow =
            [self](const Json& event) {
                if (self) {
                    ++self->controlSeq_;
                    self->sendControl(inputMessage(self->epoch(), self->controlSeq_, event));
                }
            },
        .notify =
            [self](const QString& text) {
                if (self) {
                    self->notify(text);
                }
            },
        .typingChanged = notifyChanged,
    };
    input_ = std::make_shared<DeskInput>(*clock_, secrets_, notifyChanged, std::move(helperPort),
                                         std::move(hostPort), std::move(controllerPort));
    // Only a helper of a live client reports its end here.
    input_->native.onExit = [self] {
        if (self) {
            self->helperExited();
        }
    };
    QObject::connect(this, &DeskClient::permissionsChanged, this, &DeskClient::inputPermissionsChanged);
}

std::optional<QString> DeskClient::controlDisplayId() const {
    std::optional<QString> captured;
    if (media_->screen && media_->screen->target().kind == rtc::CaptureTarget::Kind::Display) {
        captured = media_->screen->target().displayId;
    }
    return controlDisplayFor(captured, input_->native.displays());
}

NativeInput& DeskClient::nativeInput() {
    return input_->native;
}

QCoro::Task<> DeskClient::probeInput() {
    const std::shared_ptr<DeskInput> input = input_;
    QPointer<DeskClient> guard(this);
    co_await input->native.probe();
    if (guard) {
        inputSupported_ = input->native.available();
        inputStatus_ = input->native.reason();
    }
    co_await input->native.close();
}

QCoro::Task<std::optional<QString>> DeskClient::controlTargetFor(QString displayId) {
    if (!inputSupported_) {
        co_return std::nullopt;
    }
    const std::shared_ptr<DeskInput> input = input_;
    co_await input->native.probe();
    bool found = false;
    for (const Json& display : input->native.displays()) {
        if (display.is_object() && textOf(display, "id") == displayId) {
            found = true;
        }
    }
    co_await input->native.close();
    co_return found ? std::optional<QString>(displayId) : std::nullopt;
}

// ---- controller -------------------------------------------------------------------------------

void DeskClient::sendInput(const Json& event) {
    input_->controller.sendInput(event);
}

void DeskClient::typeText(const QString& text) {
    input_->controller.typeText(text);
}

void DeskClient::stopTyping() {
    input_->controller.stopTyping();
}

void DeskClient::releaseKeys() {
    input_->controller.releaseKeys();
}

bool DeskClient::typing() const {
    return input_->controller.typing();
}

QString DeskClient::typingStatus() const {
    return input_->controller.typingStatus();
}

void DeskClient::clearTypingStatus() {
    input_->controller.clearTypingStatus();
}

void DeskClient::inputBlocked(const Json& message) {
    if (!hasSession() || host()) {
        return;
    }
    const QString reason = textOf(message, "reason");
    if (const auto text = inputBlockedText(reason)) {
        notify(*text);
    }
    input_->controller.inputBlocked(reason);
}

// ---- host -------------------------------------------------------------------------------------

QCoro::Task<> DeskClient::remoteInput(Json message, QString sessionId) {
    const std::shared_ptr<DeskInput> input = input_;
    co_await input->host.receiveInput(std::move(message), std::move(sessionId));
}

QCoro::Task<> DeskClient::helperHeartbeat(QString sessionId) {
    const std::shared_ptr<DeskInput> input = input_;
    co_await input->host.receiveHeartbeat(std::move(sessionId));
}

QCoro::Task<> DeskClient::pauseRemoteInputWhile(std::function<QCoro::Task<>()> action,
                                                std::optional<QString> sessionId) {
    const std::shared_ptr<DeskInput> input = input_;
    const HostInput::Pause pause = input->host.pause(std::move(sessionId));
    co_await action();
}

bool DeskClient::remoteInputPaused() const {
    return input_->host.paused();
}

bool DeskClient::inputBlockedRecently() const {
    return input_->host.inputBlockedRecently();
}

std::optional<QString> DeskClient::consentPrompt() const {
    return input_->portal.prompt();
}

void DeskClient::hostWindowChanged(bool focused, bool pointerInside) {
    input_->native.setHostWindow(focused, pointerInside);
}

QCoro::Task<> DeskClient::readyForControl() {
    const std::shared_ptr<DeskInput> input = input_;
    if (!input->native.available()) {
        co_await input->native.probe();
    }
    if (!input->native.available()) {
        throw StateError(input->native.reason());
    }
    co_await input->portal.ensure();
}

QCoro::Task<bool> DeskClient::consentControl(bool chosen) {
    if (!chosen || !controlEligible_ || !inputSupported_) {
        co_return false;
    }
    QPointer<DeskClient> guard(this);
    std::optional<QString> refusal;
    try {
        co_await readyForControl();
        co_return true;
    } catch (const HelperError& e) {
        refusal = helperFailureText(e);
    } catch (const StateError&) {
        co_return false;  // no helper here: the grant goes without keyboard and mouse
    }
    if (guard) {
        error_ = QStringLiteral("Keyboard and mouse stay off: %1.").arg(*refusal);
        emit changed();
    }
    co_return false;
}

QCoro::Task<> DeskClient::setControl(bool on) {
    if (!active() || !hostAuthorized() || !inputSupported_ || !controlEligible_) {
        co_return;
    }
    const std::shared_ptr<DeskInput> input = input_;
    const QString id = sessionId();
    QPointer<DeskClient> guard(this);
    if (on) {
        refuseWideningWhileHolding();
        try {
            co_await readyForControl();
        } catch (const HelperError& e) {
            throw StateError(QStringLiteral("Keyboard and mouse stay off: %1").arg(helperFailureText(e)));
        }
        if (!guard || sessionId() != id) {
            co_return;
        }
        if (sessionRecord() && !sessionRecord()->granted.contains(kControl)) {
            sessionRecord()->granted << kControl;
        }
        QStringList widened = stringsOf(*sessionObject(), "capabilities");
        if (!widened.contains(kControl)) {
            widened << kControl;
        }
        // Remote input starts once the service sends the new set.
        co_await postPermissions(id, widened, false);
        co_return;
    }
    input->host.gate().grant(epoch(), false);
    if (sessionRecord()) {
        sessionRecord()->granted.removeAll(kControl);
    }
    input->host.queue().clear();
    // The helper lets go of what it holds before the service hears of it; both are awaited.
    std::optional<QCoro::Task<>> revoking;
    if (input->native.running()) {
        revoking.emplace(input->helper.revoke());
    }
    narrowLocally({kControl});
    std::exception_ptr failure;
    if (guard && sessionId() == id) {
        try {
            co_await postPermissions(id, stringsOf(*sessionObject(), "capabilities"), true);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (revoking) {
        co_await std::move(*revoking);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void DeskClient::inputSessionRequested() {
    input_->host.sessionRequested();
}

void DeskClient::inputSessionStarted() {
    if (host()) {
        input_->host.gate().grant(epoch(), hostAuthorized() && capabilities().contains(kControl));
    }
}

void DeskClient::inputSessionEnded() {
    input_->host.sessionEnded();
    // Stopping the helper releases whatever it still holds; the stop owns the process until then.
    input_->native.detach()();
}

void DeskClient::inputPermissionsChanged() {
    if (!host() || pending()) {
        return;
    }
    InputGate& gate = input_->host.gate();
    gate.grant(epoch(), hostAuthorized() && capabilities().contains(kControl));
    if (!gate.open()) {
        input_->host.queue().clear();
    }
}

void DeskClient::followHelperGrant() {
    if (!host() || pending() || !input_->native.available() || input_->helper.grantedEpoch() < 0) {
        return;
    }
    if (input_->host.gate().open()) {
        regrantInput();
    } else {
        revokeInput();
    }
}

QCoro::Task<> DeskClient::regrantInput() {
    const std::shared_ptr<DeskInput> input = input_;
    QPointer<DeskClient> guard(this);
    const QString id = sessionId();
    std::exception_ptr failure;
    try {
        const auto regrant = [input]() -> QCoro::Task<> { co_await input->helper.ensureGrant(); };
        co_await input->helper.locked(regrant);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && guard && sessionId() == id &&
        helperFailureAction(failure) == HelperFailureAction::StopControl) {
        co_await stopRemoteControl(helperFailureText(failure));
    }
}

QCoro::Task<> DeskClient::revokeInput() {
    const std::shared_ptr<DeskInput> input = input_;
    co_await input->helper.revoke();
}

void DeskClient::helperExited() {
    if (host() && input_->host.gate().open()) {
        stopRemoteControl(QStringLiteral("the input helper stopped"));
    }
}

QCoro::Task<> DeskClient::stopRemoteControl(QString reason) {
    if (!host() || !input_->host.gate().open()) {
        co_return;
    }
    const std::shared_ptr<DeskInput> input = input_;
    QPointer<DeskClient> guard(this);
    input->host.gate().grant(epoch(), false);
    input->host.queue().clear();
    co_await input->native.close();
    input->helper.forgetGrant();
    if (!guard) {
        co_return;
    }
    try {
        co_await setControl(false);
    } catch (...) {
        // control is off here whether or not the service heard of it
    }
    if (guard) {
        error_ = remoteControlStoppedText(reason);
        emit changed();
    }
}

}  // namespace corvane
