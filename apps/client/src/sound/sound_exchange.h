#pragma once
// Asking for the computer's sound during a session. The controller asks with "sound.request" and
// waits up to 75 s for the host's "sound.reply"; the host decides at once or asks its person (a
// prompt the shell shows, answered within 60 s), then starts the sound and widens the grant. The
// controller can also mute what it receives. Lives with the desk client; the end of a session
// drops every request of it.
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>
#include <nlohmann/json.hpp>

#include "corvane/time/monotonic_clock.h"
#include "sound/sound_rules.h"

namespace corvane {

// What the desk client provides.
struct SoundPort {
    // This side hosts the current session.
    std::function<bool()> host;
    // Host: a request is taken only in a live session whose connection has come up.
    std::function<bool()> takesRequests;
    // Host: what the decision needs, but for busy, the last decline and the time.
    std::function<SoundRequestFacts()> facts;
    // Controller: the host can answer a request for sound now.
    std::function<bool()> canRequest;
    // Host: the session's sound on (switching an existing share on, or starting it); throws
    // StateError with the sentence to show.
    std::function<QCoro::Task<>()> switchOn;
    std::function<QString()> partnerName;
    std::function<bool(const nlohmann::ordered_json&)> send;
    // A desktop notice (controller) and an in-app one (host).
    std::function<void(const QString&)> notify;
    std::function<void(const QString&)> localNotify;
    // Host: the shell shows the prompt for a request, and withdraws it.
    std::function<void(const QString& id, const QString& title, const QString& body)> prompt;
    std::function<void(const QString& id)> promptDone;
    std::function<void()> changed;
};

struct SoundRequest {
    QString id;
    QString state;  // "asking", "allowed", "denied", "unavailable", "busy", "timeout"
    QString text;
};

struct HostSoundRequest {
    QString id;
    QString name;
};

class SoundExchange : public QObject {
    Q_OBJECT
public:
    SoundExchange(const MonotonicClock& clock, SoundPort port);

    // Controller: asks for sound; false when it may not now or a request is still out.
    bool request();
    // Controller: the host's "sound.reply".
    void receiveReply(const nlohmann::ordered_json& message);
    const std::optional<SoundRequest>& current() const { return request_; }

    // Host: the controller's "sound.request".
    void receiveRequest(const nlohmann::ordered_json& message);
    // Host: the person's answer to the prompt, or the time-out's (reason "The host did not
    // answer.").
    QCoro::Task<> answer(bool allow, QString id, QString reason = {});
    const std::optional<HostSoundRequest>& pending() const { return pending_; }
    bool starting() const { return starting_; }

    // Controller: the person muted the received sound.
    bool muted() const { return muted_; }
    void setMuted(bool muted) { muted_ = muted; }

    // A new session: sound is heard again.
    void sessionRequested() { muted_ = false; }
    // The end of a session: its requests go, a prompt is withdrawn.
    void sessionEnded();

private:
    void reply(const QString& id, const QString& result, const QString& reason);

    const MonotonicClock& clock_;
    SoundPort port_;
    std::optional<SoundRequest> request_;
    QTimer requestTimer_;
    std::optional<HostSoundRequest> pending_;
    QTimer pendingTimer_;
    std::optional<std::chrono::milliseconds> declinedAt_;
    bool starting_ = false;
    bool muted_ = false;
};

// "snd-" with the time in ms and a random number, both in base 36.
QString soundRequestId(std::int64_t nowMs);

}  // namespace corvane
