#include "input/desk_input_glue.h"

#include <QPointer>

#include "core/errors.h"
#include "core/next_signal.h"
#include "input/control_display.h"
#include "input/helper_failures.h"
#include "input/input_blocked.h"
#include "session/session_record.h"

namespace corvane {

namespace {

using json::Json;

const QString kKeyboardAndMouse = QStringLiteral("input.control");
const QString kHelperStopped = QStringLiteral("the input helper stopped");
const QString kHeldLetGo = QStringLiteral("the input helper stopped, and what it held down was let go");
const QString kHeldMayBeDown =
    QStringLiteral("the input helper stopped, and keys or buttons it held may still be down");

}  // namespace

DeskInputGlue::DeskInputGlue(const MonotonicClock& clock, platform::SecureStore& secrets, DeskInputPort port)
    : port_(std::move(port)), hostHelperNote_(clock, [this] { port_.changed(); }) {
    // The input parts outlive this glue while a probe or a helper call still runs with them: every
    // way back checks that the glue still exists, and a glue that is gone has no session and no
    // authorised host, so what still runs settles without acting.
    const QPointer<DeskInputGlue> self(this);
    auto currentSession = [self]() -> std::optional<QString> {
        const QString id = self ? self->port_.sessionId() : QString();
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    };
    auto authorized = [self] { return self && self->port_.hostAuthorized(); };
    auto notifyChanged = [self] {
        if (self) {
            self->port_.changed();
        }
    };
    HelperSessionPort helperPort{
        .sessionId = currentSession,
        .sessionEpoch = [self] { return self ? static_cast<std::int64_t>(self->port_.epoch()) : 0; },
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
                    self->port_.noteActivity();
                }
            },
        .sendControl =
            [self](const Json& message) {
                if (self) {
                    self->port_.sendControl(message);
                }
            },
        .changed = notifyChanged,
        .stopRemoteControl =
            [self](const QString& reason) {
                if (self) {
                    self->stopRemoteControl(reason);
                }
            },
        .messageUnusable =
            [self](const QString& sessionId, std::exception_ptr failure) {
                if (self) {
                    self->port_.messageUnusable(sessionId, std::move(failure));
                }
            },
    };
    ControllerInputPort controllerPort{
        .canSend = [self] { return self && self->port_.canSend(); },
        .sessionId = [self] { return self ? self->port_.sessionId() : QString(); },
        .sendNow =
            [self](const Json& event) {
                if (self) {
                    const int seq = self->nextControlSeq();
                    self->port_.sendControl(inputMessage(self->port_.epoch(), seq, event));
                }
            },
        .notify =
            [self](const QString& text) {
                if (self) {
                    self->port_.notify(text);
                }
            },
        .typingChanged = notifyChanged,
    };
    input_ = std::make_shared<DeskInput>(clock, secrets, notifyChanged, std::move(helperPort),
                                         std::move(hostPort), std::move(controllerPort));
    // Only a helper of a live client reports its end here.
    input_->native.onExit = [self] {
        if (self) {
            self->helperExited();
        }
    };
}

std::optional<QString> DeskInputGlue::controlDisplayId() const {
    return controlDisplayFor(port_.capturedDisplay(), input_->native.displays());
}

QCoro::Task<> DeskInputGlue::probe() {
    const std::shared_ptr<DeskInput> input = input_;
    QPointer<DeskInputGlue> guard(this);
    co_await input->native.probe();
    if (!guard) {
        if (!input->native.probeCalledOff()) {
            co_await input->native.close();
        }
        co_return;
    }
    const bool known = !input->native.probeCalledOff();
    noteProbe();
    if (sessionHelper_) {
        // A session took this helper over while it started: it stays for the session.
        sessionHelperSettled();
    } else if (known) {
        co_await input->native.close();
    }
    if (known && guard && port_.inputSupportKnown) {
        port_.inputSupportKnown();
    }
}

void DeskInputGlue::noteProbe() {
    if (input_->native.probeCalledOff()) {
        return;
    }
    checking_ = false;
    inputSupported_ = input_->native.available();
    inputStatus_ = input_->native.reason();
    probeTimedOut_ = input_->native.startTimedOut();
    port_.changed();
}

bool DeskInputGlue::inputSupported() const {
    return inputSupported_ || probeTimedOut_ || checking_;
}

void DeskInputGlue::startSessionHelper() {
    sessionHelper_ = true;
    if (!input_->native.running() && !input_->native.starting()) {
        runSessionStart();  // not awaited: nothing but input waits for the helper
    }
}

QCoro::Task<> DeskInputGlue::runSessionStart() {
    const std::shared_ptr<DeskInput> input = input_;
    QPointer<DeskInputGlue> guard(this);
    co_await input->native.probe();
    if (guard) {
        noteProbe();
        sessionHelperSettled();
    }
}

void DeskInputGlue::sessionHelperSettled() {
    NativeInput& native = input_->native;
    if (native.starting() || native.probeCalledOff()) {
        return;
    }
    if (!sessionHelper_ || !port_.host() || !port_.hasSession()) {
        // The session ended while its helper started.
        native.detach()();
        return;
    }
    if (input_->host.gate().open()) {
        followOpenGate();
    }
    port_.changed();
}

void DeskInputGlue::followOpenGate() {
    if (!sessionHelper_) {
        startSessionHelper();
    }
    NativeInput& native = input_->native;
    if (native.available()) {
        clearFailure();
    } else if (!native.starting()) {
        helperStartFailed();
    }
    // A helper that still starts: its answer decides.
}

void DeskInputGlue::helperStartFailed() {
    if (!port_.host() || !input_->host.gate().open()) {
        return;
    }
    port_.sendControl(inputBlockedMessage(kHostInputFailed));
    stopRemoteControl(input_->native.failure());
}

void DeskInputGlue::showFailure(const QString& text) {
    failureShown_ = text;
    port_.showError(text);
}

void DeskInputGlue::clearFailure() {
    if (failureShown_.isEmpty()) {
        return;
    }
    if (port_.clearError) {
        port_.clearError(failureShown_);
    }
    failureShown_.clear();
}

namespace {

bool listed(const Json& displays, const QString& displayId) {
    for (const Json& display : displays) {
        if (display.is_object() && textOf(display, "id") == displayId) {
            return true;
        }
    }
    return false;
}

}  // namespace

QCoro::Task<std::optional<QString>> DeskInputGlue::controlTargetFor(QString displayId) {
    if (!inputSupported()) {
        co_return std::nullopt;
    }
    startSessionHelper();
    if (listed(input_->native.displays(), displayId)) {
        co_return displayId;
    }
    if (input_->native.displays().empty()) {
        co_return std::nullopt;  // no helper answered yet: the screen's choice does not wait for one
    }
    // A screen the last listing lacks (plugged in since): the session's helper lists it.
    const std::shared_ptr<DeskInput> input = input_;
    if (!co_await sessionHelperAnswered(input)) {
        co_return std::nullopt;
    }
    co_return listed(input->native.displays(), displayId) ? std::optional<QString>(displayId) : std::nullopt;
}

QCoro::Task<std::optional<Json>> DeskInputGlue::sessionDisplays() {
    if (!inputSupported()) {
        co_return std::nullopt;
    }
    startSessionHelper();
    const std::shared_ptr<DeskInput> input = input_;
    if (!co_await sessionHelperAnswered(input)) {
        co_return std::nullopt;
    }
    co_return input->native.displays();
}

QCoro::Task<bool> DeskInputGlue::sessionHelperAnswered(std::shared_ptr<DeskInput> input) {
    QPointer<DeskInputGlue> guard(this);
    while (input->native.starting()) {
        NextSignal ended(&input->native, &NativeInput::startEnded);
        if (!co_await ended.arrival()) {
            co_return false;
        }
    }
    co_return guard && input->native.available();
}

// ---- controller -------------------------------------------------------------------------------

void DeskInputGlue::inputBlocked(const Json& message) {
    if (!port_.hasSession() || port_.host()) {
        return;
    }
    const QString reason = textOf(message, "reason");
    if (hostHelperNote_.told(reason)) {
        return;
    }
    if (const auto text = inputBlockedText(reason)) {
        port_.notify(*text);
    }
    input_->controller.inputBlocked(reason);
}

// ---- host -------------------------------------------------------------------------------------

namespace {

// The input parts stay while the input settles: the helper's answer to it must find them, also
// when this glue is gone by then.
QCoro::Task<> settleWith([[maybe_unused]] std::shared_ptr<DeskInput> input, QCoro::Task<> settling) {
    co_await std::move(settling);
}

}  // namespace

QCoro::Task<> DeskInputGlue::remoteInput(Json message, QString sessionId) {
    // The input waits in the queue by itself; the message's handling ends once it is filed.
    settleWith(input_, input_->host.receiveInput(message, sessionId));
    co_return;
}

QCoro::Task<> DeskInputGlue::helperHeartbeat(QString sessionId) {
    const std::shared_ptr<DeskInput> input = input_;
    co_await input->host.receiveHeartbeat(std::move(sessionId));
}

QCoro::Task<> DeskInputGlue::pauseRemoteInputWhile(std::function<QCoro::Task<>()> action,
                                                   std::optional<QString> sessionId) {
    const std::shared_ptr<DeskInput> input = input_;
    const HostInput::Pause pause = input->host.pause(std::move(sessionId));
    co_await action();
}

bool DeskInputGlue::remoteInputPaused() const {
    return input_->host.paused();
}

bool DeskInputGlue::inputBlockedRecently() const {
    return input_->host.inputBlockedRecently();
}

std::optional<QString> DeskInputGlue::consentPrompt() const {
    return input_->portal.prompt();
}

void DeskInputGlue::hostWindowChanged(bool focused, bool pointerInside) {
    input_->native.setHostWindow(focused, pointerInside);
}

QCoro::Task<> DeskInputGlue::readyForControl(bool waitForHelper) {
    const std::shared_ptr<DeskInput> input = input_;
    startSessionHelper();
    if (input->native.starting()) {
        if (!waitForHelper && !input->native.portalConsent()) {
            // The grant follows its answer.
            co_return;
        }
        // The system asks the person at this desk before control is allowed, and only a helper
        // that answered can ask.
        NextSignal ended(&input->native, &NativeInput::startEnded);
        co_await ended.arrival();
    }
    if (!input->native.available()) {
        throw StateError(input->native.startTimedOut() ? probeTimedOutText(input->native.reason())
                                                       : input->native.reason());
    }
    co_await input->portal.ensure();
}

QCoro::Task<bool> DeskInputGlue::consentControl(bool chosen) {
    if (!chosen || !controlEligible_ || !inputSupported()) {
        co_return false;
    }
    QPointer<DeskInputGlue> guard(this);
    std::optional<QString> refusal;
    try {
        co_await readyForControl(false);
        co_return true;
    } catch (const HelperError& e) {
        refusal = helperFailureText(e);
    } catch (const StateError& e) {
        // The helper that answered at start-up does not now (a busy machine, a lost display): the
        // grant goes without keyboard and mouse, and the person learns why.
        if (guard) {
            showFailure(QString::fromUtf8(e.what()) + QLatin1Char('.'));
        }
        co_return false;
    }
    if (guard) {
        showFailure(QStringLiteral("Keyboard and mouse stay off: %1.").arg(*refusal));
    }
    co_return false;
}

QCoro::Task<> DeskInputGlue::setControl(bool on) {
    if (!port_.active() || !port_.hostAuthorized() || !inputSupported() || !controlEligible_) {
        co_return;
    }
    const std::shared_ptr<DeskInput> input = input_;
    const QString id = port_.sessionId();
    QPointer<DeskInputGlue> guard(this);
    if (on) {
        port_.refuseWideningWhileHolding();
        try {
            co_await readyForControl(true);
        } catch (const HelperError& e) {
            throw StateError(QStringLiteral("Keyboard and mouse stay off: %1").arg(helperFailureText(e)));
        }
        if (!guard || port_.sessionId() != id) {
            co_return;
        }
        port_.recordControlGrant(true);
        QStringList widened = port_.sessionCapabilities();
        if (!widened.contains(kKeyboardAndMouse)) {
            widened << kKeyboardAndMouse;
        }
        // Remote input starts once the service sends the new set.
        co_await port_.postPermissions(id, widened, false);
        co_return;
    }
    input->host.gate().grant(port_.epoch(), false);
    port_.recordControlGrant(false);
    input->host.queue().clear();
    // The helper lets go of what it holds before the service hears of it; both are awaited.
    std::optional<QCoro::Task<>> revoking;
    if (input->native.running() && !input->native.starting()) {
        revoking.emplace(input->helper.revoke());
    }
    port_.narrowLocally({kKeyboardAndMouse});
    std::exception_ptr failure;
    if (guard && port_.sessionId() == id) {
        try {
            co_await port_.postPermissions(id, port_.sessionCapabilities(), true);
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

void DeskInputGlue::sessionRequested() {
    input_->host.sessionRequested();
    hostHelperNote_.forget();
    controlHeld_ = false;
}

void DeskInputGlue::sessionStarted() {
    if (port_.host()) {
        InputGate& gate = input_->host.gate();
        gate.grant(port_.epoch(), port_.hostAuthorized() && port_.capabilities().contains(kKeyboardAndMouse));
        if (gate.open()) {
            followOpenGate();
        }
    }
}

void DeskInputGlue::sessionEnded() {
    input_->host.sessionEnded();
    hostHelperNote_.forget();
    controlHeld_ = false;
    // Stopping the helper releases whatever it still holds; the stop owns the process until then.
    // A start-up probe that no session took over goes on.
    if (sessionHelper_ || !input_->native.starting()) {
        input_->native.detach()();
    }
    sessionHelper_ = false;
}

void DeskInputGlue::permissionsChanged() {
    if (!port_.host()) {
        // Keyboard and mouse came back: what the host told of its helper is past.
        const bool held = port_.capabilities().contains(kKeyboardAndMouse);
        if (held && !controlHeld_) {
            hostHelperNote_.forget();
        }
        controlHeld_ = held;
        return;
    }
    if (port_.pending()) {
        return;
    }
    InputGate& gate = input_->host.gate();
    gate.grant(port_.epoch(), port_.hostAuthorized() && port_.capabilities().contains(kKeyboardAndMouse));
    if (!gate.open()) {
        input_->host.queue().clear();
    } else {
        followOpenGate();
    }
}

void DeskInputGlue::followHelperGrant() {
    if (!port_.host() || port_.pending() || !input_->native.available() ||
        input_->helper.grantedEpoch() < 0) {
        return;
    }
    if (input_->host.gate().open()) {
        regrantInput();
    } else {
        revokeInput();
    }
}

QCoro::Task<> DeskInputGlue::regrantInput() {
    const std::shared_ptr<DeskInput> input = input_;
    QPointer<DeskInputGlue> guard(this);
    const QString id = port_.sessionId();
    std::exception_ptr failure;
    try {
        const auto regrant = [input]() -> QCoro::Task<> { co_await input->helper.ensureGrant(); };
        co_await input->helper.locked(regrant);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && guard && port_.sessionId() == id &&
        helperFailureAction(failure) == HelperFailureAction::StopControl) {
        co_await stopRemoteControl(helperFailureText(failure));
    }
}

QCoro::Task<> DeskInputGlue::revokeInput() {
    const std::shared_ptr<DeskInput> input = input_;
    co_await input->helper.revoke();
}

void DeskInputGlue::helperExited() {
    if (port_.host() && input_->host.gate().open()) {
        stopRemoteControl(kHelperStopped, true);
    }
}

QCoro::Task<> DeskInputGlue::stopRemoteControl(QString reason, bool helperEnded) {
    if (!port_.host() || !input_->host.gate().open()) {
        co_return;
    }
    const std::shared_ptr<DeskInput> input = input_;
    QPointer<DeskInputGlue> guard(this);
    input->host.gate().grant(port_.epoch(), false);
    input->host.queue().clear();
    co_await input->native.close();
    input->helper.forgetGrant();
    if (helperEnded) {
        // A helper that was killed left what it held down, and the X server repeats a held key
        // without end; a new helper lets go of it as it starts, before anything else is typed.
        co_await input->native.probe();
        if (!input->native.available()) {
            reason = kHeldMayBeDown;
        } else if (input->native.letGoOfLeftBehind()) {
            reason = kHeldLetGo;
        }
        co_await input->native.close();
    }
    if (!guard) {
        co_return;
    }
    try {
        co_await setControl(false);
    } catch (...) {
        // control is off here whether or not the service heard of it
    }
    if (guard) {
        showFailure(remoteControlStoppedText(reason));
    }
}

}  // namespace corvane
