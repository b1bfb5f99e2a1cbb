#pragma once
// Remote input of one desk client: the helper's probe at start-up, the controller's input events,
// and on the host the controller's "input" and "heartbeat" through the gate, the queue and the
// helper, with the helper's grant following the session's permissions and every helper failure
// that leaves input dead turning remote control off where the person sees it.
//
// Nothing but input waits for the helper: going online, the host's consent and the picture come
// as fast without it. A hosted session starts one helper (or takes over the start-up probe's while
// it still starts) and keeps it until the session ends; keyboard and mouse may be allowed while it
// starts, its grant follows its answer, and a start that fails turns control off again.
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "corvane/json/strict.h"
#include "input/desk_input.h"
#include "input/host_helper_note.h"

namespace corvane {

// What the input glue needs of the rest of the desk client.
struct DeskInputPort {
    // The current session's id; empty without a session.
    std::function<QString()> sessionId;
    std::function<int()> epoch;
    std::function<bool()> hasSession;
    std::function<bool()> host;
    std::function<bool()> pending;
    std::function<bool()> active;
    std::function<bool()> hostAuthorized;
    std::function<QSet<QString>()> capabilities;
    // Controller: this desk may send input now (it controls, the peer is reachable, no end runs).
    std::function<bool()> canSend;
    // The display of the screen captured for this session; none without a captured screen.
    std::function<std::optional<QString>()> capturedDisplay;
    std::function<void()> noteActivity;
    std::function<bool(const json::Json&)> sendControl;
    std::function<void(const QString&)> notify;
    // The error line the person sees.
    std::function<void(const QString&)> showError;
    // A control message of the session could not be used (its failure is no helper failure).
    std::function<void(const QString& sessionId, std::exception_ptr failure)> messageUnusable;
    std::function<void()> changed;
    // Throws StateError while a held session may not widen its permissions.
    std::function<void()> refuseWideningWhileHolding;
    // The capabilities the service granted the running session.
    std::function<QStringList()> sessionCapabilities;
    // The session's record grants, or no longer grants, keyboard and mouse.
    std::function<void(bool granted)> recordControlGrant;
    std::function<QCoro::Task<>(QString id, QStringList capabilities, bool narrowing)> postPermissions;
    std::function<void(const QStringList& removed)> narrowLocally;
    // Clears the error line when it still shows the text.
    std::function<void(const QString&)> clearError;
    // The start-up probe found whether remote keyboard and mouse are possible here; it may end
    // after the desk went online.
    std::function<void()> inputSupportKnown;
};

class DeskInputGlue : public QObject {
    Q_OBJECT

public:
    DeskInputGlue(const MonotonicClock& clock, platform::SecureStore& secrets, DeskInputPort port);

    // The input parts, shared with a probe or a helper call that may outlive this glue.
    std::shared_ptr<DeskInput> parts() const { return input_; }
    NativeInput& nativeInput() { return input_->native; }
    // Controller: sending and pacing of input events and typed text.
    ControllerInput& controller() { return input_->controller; }
    const ControllerInput& controller() const { return input_->controller; }

    // What the input helper's last probe said: remote keyboard and mouse are possible here, or may
    // be: the start-up probe has not ended yet, or a helper did not answer in time (a busy
    // machine) and is started again by the next session.
    bool inputSupported() const;
    QString inputStatus() const { return inputStatus_; }
    // The start-up probe; the desk goes online without waiting for it. A session that needs a
    // helper while it still starts takes its helper over.
    QCoro::Task<> probe();
    // Raised before every control "input" and "heartbeat" this client sends; never reset.
    int controlSeq() const { return controlSeq_; }
    int nextControlSeq() { return ++controlSeq_; }
    // Set by the consent road: the chosen screen can take remote input.
    bool controlEligible() const { return controlEligible_; }
    void setControlEligible(bool eligible) { controlEligible_ = eligible; }
    // The display the helper's grants name: the screen captured for this session (see
    // controlDisplayFor); none without a captured screen.
    std::optional<QString> controlDisplayId() const;
    // Host: the display id when remote input can reach that display of this computer, else none.
    // Starts the session's helper; answers at once by the displays of the helper that answered
    // last, or with none when no helper answered yet, and waits for the session's helper only for
    // a display a listing lacks (plugged in since).
    QCoro::Task<std::optional<QString>> controlTargetFor(QString displayId);
    // Host: the displays as the session's helper lists them (a screen may have been plugged in
    // since the start), none without input support. Starts that helper and waits for its answer.
    QCoro::Task<std::optional<json::Json>> sessionDisplays();

    // Controller: the host's "input.blocked".
    void inputBlocked(const json::Json& message);
    // Controller: what the host last told of its input helper, for the status line.
    HostHelper hostHelper() const { return hostHelperNote_.state(); }

    // Host: the controller's "input" and "heartbeat" on the control channel of the session. An
    // input is settled after its message's handling ended; a failure that reaches the caller
    // means the message could not be used.
    QCoro::Task<> remoteInput(json::Json message, QString sessionId);
    QCoro::Task<> helperHeartbeat(QString sessionId);
    // Host: turns remote keyboard and mouse on or off for the running session.
    QCoro::Task<> setControl(bool on);
    // Host: remote input waits while the action runs (a question to the person at this desk); no
    // session id pauses every session.
    QCoro::Task<> pauseRemoteInputWhile(std::function<QCoro::Task<>()> action,
                                        std::optional<QString> sessionId);
    bool remoteInputPaused() const;
    bool inputBlockedRecently() const;
    // The host's banner line while the system's consent dialog for remote interaction is up.
    std::optional<QString> consentPrompt() const;
    // The application's window state, for a helper that guards it.
    void hostWindowChanged(bool focused, bool pointerInside);
    // Host: keyboard and mouse may be granted with the consent the person gives; false leaves them off
    // (with the reason shown when the helper refused).
    QCoro::Task<bool> consentControl(bool chosen);

    void sessionRequested();
    void sessionStarted();
    void sessionEnded();
    // Host: the gate follows the session's permissions.
    void permissionsChanged();
    // Host: the helper's grant follows a new set from the service.
    void followHelperGrant();

private:
    // Keyboard and mouse may be granted: the session's helper answered (and the system's consent,
    // where it needs one, is given) or still starts. Throws StateError when no helper can be had.
    // waitForHelper: the person turns control on now and learns at once whether it works; else
    // (the consent) a starting helper is waited for only where the system's consent is known to
    // be asked.
    QCoro::Task<> readyForControl(bool waitForHelper);
    // Keeps what the helper's probe found; a probe that was called off says nothing.
    void noteProbe();
    // The session's helper: kept for the session, started unless one runs or starts.
    void startSessionHelper();
    // Waits until the session's helper answered or failed; whether it is available then.
    QCoro::Task<bool> sessionHelperAnswered(std::shared_ptr<DeskInput> input);
    QCoro::Task<> runSessionStart();
    // The session's helper answered or failed: a failure turns control off where it is on.
    void sessionHelperSettled();
    // The gate opened: control works once the helper answered; a session's start that failed
    // turns it off again.
    void followOpenGate();
    void helperStartFailed();
    // The error line of a helper failure; it clears once control works.
    void showFailure(const QString& text);
    void clearFailure();
    void helperExited();
    QCoro::Task<> regrantInput();
    QCoro::Task<> revokeInput();
    // helperEnded: the helper ended by itself, maybe holding keys and buttons down.
    QCoro::Task<> stopRemoteControl(QString reason, bool helperEnded = false);

    DeskInputPort port_;
    bool inputSupported_ = false;
    QString inputStatus_ = QStringLiteral("Checking local input support");
    // The last probe's helper did not answer in time: allowing control probes again.
    bool probeTimedOut_ = false;
    // The start-up probe has not yet said whether input is possible.
    bool checking_ = true;
    // The running or starting helper is the session's: it stays until the session ends.
    bool sessionHelper_ = false;
    // The helper failure on the error line, if it is still there.
    QString failureShown_;
    // Controller: the session's set held keyboard and mouse at the last change.
    bool controlHeld_ = false;
    int controlSeq_ = 0;
    bool controlEligible_ = false;
    // Shared with a running probe, which may outlive this glue.
    std::shared_ptr<DeskInput> input_;
    HostHelperNote hostHelperNote_;
};

}  // namespace corvane
