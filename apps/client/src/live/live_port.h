#pragma once
// What the live-session features need of the rest of the client: the session as they see it, the
// control channel, the ends they may cause, the window, the quality loop of the session's media and
// the stored preferences.
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

class LiveFeatures;
class QualityLoop;
struct PeerFeatures;

struct LivePort {
    using Json = nlohmann::ordered_json;

    // The session the features belong to; its id is none without one.
    std::function<bool()> hasSession;
    std::function<std::optional<QString>()> sessionId;
    std::function<bool()> host;
    std::function<bool()> active;
    // Host: attended, or admitted by unattended sign-in.
    std::function<bool()> hostAuthorized;
    std::function<bool()> unattended;
    // Controller: an unattended session whose sign-in has not succeeded.
    std::function<bool()> awaitingAuth;
    std::function<QSet<QString>()> capabilities;
    // The session's requested capabilities, else its capabilities.
    std::function<QSet<QString>()> requestedCapabilities;
    // What this desk can offer as host.
    std::function<QStringList()> localCapabilities;
    // The partner's name to show, and as the session names it (none when it is not a text).
    std::function<QString()> partnerName;
    std::function<std::optional<QString>()> partnerRawName;

    // The peer connection and its sound.
    std::function<bool()> peerConnected;
    std::function<const PeerFeatures&()> peerFeatures;
    std::function<bool()> sharingAudio;
    std::function<bool()> canStartSoundLater;
    // Host: the session's sound on (an existing share switched on, or started); throws StateError.
    std::function<QCoro::Task<>()> switchSoundOn;
    // Controller: plays what it receives, or not, after the mute changed.
    std::function<void()> applyRemoteAudio;
    // The session is held through a loss of the service.
    std::function<bool()> holdsSession;

    // Remote input, as far as minimising the host's window asks for it.
    std::function<bool()> canControl;
    std::function<bool()> remoteControlLive;
    std::function<bool()> remoteInputPaused;

    // The session's quality loop, made at its first need; the one already made, or none.
    std::function<QualityLoop&()> quality;
    std::function<QualityLoop*()> runningQuality;
    // The hub's features, which keep the last quality choice of every tab.
    std::function<LiveFeatures&()> hubFeatures;

    // A message on the control channel; false when it could not be sent.
    std::function<bool(const Json&)> send;
    // Ends the session with the reason (and a line to show instead of its label); never fails.
    std::function<QCoro::Task<>(QString reason, std::optional<QString> display)> end;
    // A desktop notice, an in-app one, and a change a person can see.
    std::function<void(const QString&)> notify;
    std::function<void(const QString&)> localNotify;
    std::function<void()> changed;

    // The runner's window: minimised at the controller's request (false when it could not be).
    std::function<bool()> minimizeWindow;
    // Host: the shell asks the person about a request for sound, and withdraws the question.
    std::function<void(const QString& id, const QString& title, const QString& body)> soundPrompt;
    std::function<void(const QString& id)> soundPromptDone;
    // This desk's authenticator secret, which clipboard text never carries away.
    std::function<QString()> authenticatorSecret;

    // The stored preferences: a value (none when absent or unreadable), and a change to keep.
    std::function<std::optional<QVariant>(const QString& key)> preference;
    std::function<void(const QString& key, const QVariant& value)> setPreference;
};

}  // namespace corvane
