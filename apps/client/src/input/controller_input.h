#pragma once
// The controller's side of remote input for one desk client: every event meant for the host goes
// through sendInput, typed text through typeText and the pacer. Keys pressed while typed text
// still waits queue behind it, so they reach the host in the order they were made; pointer and
// wheel events and "release_all" never wait.
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "corvane/json/strict.h"
#include "corvane/time/monotonic_clock.h"
#include "input/input_pacer.h"

namespace corvane {

// What the desk client provides.
struct ControllerInputPort {
    // Control is possible now: a live session whose host granted keyboard and mouse, and the peer
    // connection is not interrupted.
    std::function<bool()> canSend;
    // The current session's id; empty without a session.
    std::function<QString()> sessionId;
    // Raises the control sequence number and sends the event as one "input" message
    // (inputMessage) on the control channel.
    std::function<void(const json::Json& event)> sendNow;
    // Shows a notice of the client.
    std::function<void(const QString& text)> notify;
    // typingStatus() changed.
    std::function<void()> typingChanged;
};

class ControllerInput {
public:
    static constexpr int kMaxQueuedEvents = 20000;  // two per typed character

    ControllerInput(ControllerInputPort port, const MonotonicClock& clock);
    ControllerInput(const ControllerInput&) = delete;
    ControllerInput& operator=(const ControllerInput&) = delete;

    // Sends one input event now, or queues a key behind waiting typed text; drops it when control
    // is not possible.
    void sendInput(const json::Json& event);
    // Types the text on the host, one character after another, paced. Line breaks are typed as
    // Enter and tabs as Tab; other control characters are left out with a notice.
    void typeText(const QString& text);
    // Drops everything that waits and lets go of the host's keys when something waited.
    void stopTyping();
    // stopTyping, then a "release_all".
    void releaseKeys();
    // What the controller does with its typing when the host reports blocked input.
    void inputBlocked(const QString& reason);

    bool typing() const { return pacer_->textWaiting() > 0; }
    // "Typing <n> of <m>…" while typed characters wait; "Stopped after <n> of <m> characters."
    // after stopTyping broke off a typing (kept until the next typeText); else empty.
    QString typingStatus() const { return typingStatus_; }
    // The keyboard dialog clears a stale line when it opens while nothing is typed.
    void clearTypingStatus();
    const InputPacer& pacer() const { return *pacer_; }

private:
    bool sendPaced(const InputPacer::Unit& unit);
    void pacerTypingChanged();
    void setTypingStatus(const QString& text);

    ControllerInputPort port_;
    std::unique_ptr<InputPacer> pacer_;
    std::optional<QString> typingSessionId_;  // the session typed text was queued for
    QString typingStatus_;
};

// The control message that carries one input event.
json::Json inputMessage(std::int64_t permissionEpoch, std::int64_t seq, const json::Json& event);
QString typingProgress(int sent, int total);
QString typingStopped(int sent, int total);

}  // namespace corvane
