#pragma once
// The application's client of corvane-input: finds and starts the helper program, speaks its JSON
// line protocol over the child's standard input and output, matches replies to requests by id,
// enforces time-outs, stops the process and keeps what its last "capabilities" answer said. One
// per desk client, with at most one helper process at a time.
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QCoroTask>

#include "corvane/json/strict.h"

namespace corvane {

class HelperProcess;

class NativeInput : public QObject {
    Q_OBJECT
public:
    using StopAction = std::function<QCoro::Task<>()>;

    static constexpr std::chrono::milliseconds kRequestTimeout{2000};
    // An input may wait in the helper up to 3 s before it is typed: a character the host's layout
    // lacks waits for a spare keycode that no busy window may still have to read.
    static constexpr std::chrono::milliseconds kInputTimeout = kRequestTimeout + std::chrono::seconds(3);
    // How long a new helper may take to start and answer its first request: on a busy machine
    // that takes seconds, and a session whose helper starts meanwhile must not lose its control.
    static constexpr std::chrono::milliseconds kStartTimeout{10000};
    // Until a new helper has answered its first input, its grants and inputs have as long as its
    // start too: the first use of the display's input takes longest on a busy machine.
    static constexpr std::chrono::milliseconds kConsentTimeout{190000};
    static constexpr std::int64_t kConsentDialogMs = 180000;

    explicit NativeInput(QObject* parent = nullptr);
    ~NativeInput() override;

    // CORVANE_INPUT_HELPER when set, else corvane-input beside the application's program.
    static QString executable();

    // Stops any running helper, starts a new one and reads its capabilities. Never fails: the
    // outcome is in available(), reason() and the other capability fields. A probe whose helper
    // was stopped or replaced before it answered was called off: it changes none of them.
    QCoro::Task<> probe();
    // One request; its result object, or a HelperError: the helper's own, or "HELPER_CLOSED" (no
    // helper, or it ended), "HELPER_TIMEOUT" (no reply in time) or "HELPER_ERROR" (a refusal
    // without a code, or a reply that could not be read).
    QCoro::Task<json::Json> call(QString type, json::Json fields = json::Json::object(),
                                 std::chrono::milliseconds timeout = kRequestTimeout);
    // Asks a helper that needs it for the system's remote-interaction consent; the restore token
    // to keep for next time, if the system gave one.
    QCoro::Task<std::optional<QString>> consent(std::optional<QString> restoreToken);
    // The host window's state, passed on to a helper that guards the application's own window.
    void setHostWindow(bool focused, bool pointerInside);

    // Forgets the current helper at once (no onExit) and gives the action that stops it.
    StopAction detach();
    // detach() and stop; completes when the helper has ended.
    QCoro::Task<> close();

    bool running() const { return helper_ != nullptr; }
    // A probe is under way: its helper starts and has not yet answered.
    bool starting() const { return starting_; }
    // The last probe ended without an answer because its helper was stopped or replaced: it says
    // nothing about this computer.
    bool probeCalledOff() const { return calledOff_; }
    bool available() const { return available_; }
    // The last probe found no helper because it did not answer in time: a later one may.
    bool startTimedOut() const { return startTimedOut_; }
    // The helper let go of keys or buttons that an ended helper left down.
    bool letGoOfLeftBehind() const { return letGo_; }
    QString reason() const { return reason_; }
    // Why the last probe found no helper, in the words that follow "Keyboard and mouse control is
    // unavailable: "; empty after one that found it.
    QString failure() const { return failure_; }
    const json::Json& displays() const { return displays_; }
    bool portalConsent() const { return portalConsent_; }
    bool consented() const { return consented_; }
    QString guard() const { return guard_; }
    qint64 protectedPid() const { return pid_; }

    // Runs when the current helper ends by itself or breaks the protocol, but not after detach().
    std::function<void()> onExit;
    // Runs when the current helper says that the input it injects waits on purpose for so long
    // (at most kInputTimeout is believed).
    std::function<void(std::chrono::milliseconds)> onHold;

signals:
    // starting() became false: the probe's helper answered, failed or was called off.
    void startEnded();

private:
    // Starts the helper program for the probe of that number.
    QCoro::Task<> start(std::uint64_t probe);
    void readReplies(const std::shared_ptr<HelperProcess>& helper);
    void reply(const std::shared_ptr<HelperProcess>& helper, const QByteArray& line);
    void noticed(const std::shared_ptr<HelperProcess>& helper, const json::Json& notice,
                 const json::Json& line);
    void protocolFault(const std::shared_ptr<HelperProcess>& helper);
    void outputEnded(const std::shared_ptr<HelperProcess>& helper);
    void forget(const std::shared_ptr<HelperProcess>& helper);
    void readCapabilities(const json::Json& capabilities);
    QCoro::Task<> sendHostWindow();

    qint64 pid_;
    std::shared_ptr<HelperProcess> helper_;
    std::int64_t lastRequestId_ = 0;
    bool available_ = false;
    bool startTimedOut_ = false;
    bool starting_ = false;
    bool calledOff_ = false;
    // Counts the probes: one that finds a later one started was replaced.
    std::uint64_t probes_ = 0;
    bool letGo_ = false;
    QString reason_ = QStringLiteral("Native input helper is not installed");
    QString failure_;
    json::Json displays_ = json::Json::array();
    bool portalConsent_ = false;
    bool consented_ = false;
    QString guard_ = QStringLiteral("none");
    bool pointerInside_ = false;
    bool focused_ = false;
};

}  // namespace corvane
