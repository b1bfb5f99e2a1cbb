#pragma once
// What the session's peer connection needs of the rest of the client: the session it belongs to,
// the ends it may cause, and the features that take the control messages it does not handle.
#include <QCoroTask>
#include <QSet>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

namespace corvane {

namespace rtc {
class DataChannel;
class SoundCapture;
}  // namespace rtc

struct PeerPort {
    using Json = nlohmann::ordered_json;

    // The session the peer belongs to.
    std::function<bool()> hasSession;
    std::function<QString()> sessionId;
    std::function<bool()> host;
    std::function<bool()> pending;
    std::function<bool()> active;
    std::function<bool()> unattended;
    std::function<bool()> hostAuthorized;
    std::function<QSet<QString>()> capabilities;
    // The session's requested capabilities, else its capabilities.
    std::function<QSet<QString>()> requestedCapabilities;
    // What this desk can offer as host.
    std::function<QStringList()> localCapabilities;
    std::function<QString()> peerName;
    std::function<bool()> relayOnly;
    // Keeps the user's relay-only choice, for this run and stored.
    std::function<void(bool)> keepRelayOnly;
    // Host: this computer's sound can be captured.
    std::function<bool()> canShareAudio;
    // Host: whether sound can be shared in this session, and why not.
    std::function<std::pair<bool, QString>()> soundAvailability;
    // Controller: the person muted the host's sound.
    std::function<bool()> remoteAudioMuted;
    // Controller: this desk has a device key to offer for enrolment.
    std::function<bool()> hasDeviceKey;
    std::function<std::chrono::milliseconds()> now;

    // The service: a GET of the hub, and a message on the signalling socket.
    std::function<QCoro::Task<Json>(QString path)> get;
    std::function<void(const Json&)> send;

    // Ends the session with the reason (and a line to show instead of its label); never fails.
    std::function<QCoro::Task<>(QString reason, std::optional<QString> display)> end;
    // Why the last session ended, and forgetting it (with the status note that explained it).
    std::function<QString()> endReason;
    std::function<void()> forgetEndReason;
    // The partner sent what no honest partner sends.
    std::function<QCoro::Task<>()> tampered;
    // The status line of the link while the connection is interrupted.
    std::function<void(const QString&)> showStatus;
    std::function<void(const QString&)> setError;
    std::function<void()> clearError;
    std::function<void()> changed;
    std::function<void(const QString&)> notify;

    // The peer connection reached the connected state.
    std::function<void()> connected;
    // Host: the control channel of the session opened (the unattended sign-in may start).
    std::function<void(const QString& sessionId)> hostControlOpened;
    // The files channel of the session arrived.
    std::function<void(rtc::DataChannel*, const QString& sessionId)> filesChannel;
    // The peer is cut off or released: remote input and the live features stop.
    std::function<void()> inputEnded;
    std::function<void()> liveEnded;
    // A message sent that counts as use of the session.
    std::function<void()> activity;
    // A sender that takes the control messages instead of the channel; none when the channel sends.
    std::function<std::optional<bool>(const Json&)> sendInstead;
    // A control message of the session that another feature handles.
    std::function<QCoro::Task<>(Json message, QString type)> dispatch;
    // The partner's features arrived (the quality loop waits for them).
    std::function<void()> peerFeaturesArrived;
    // The next "seq" of a controller's control message.
    std::function<int()> nextControlSeq;
    // What the sound switches need of the session's permissions: the refusal of a widening while
    // the session is held, and the grant of "audio.listen" (on) or its withdrawal asked of the
    // service for the session.
    std::function<void()> refuseWidening;
    std::function<QCoro::Task<>(QString sessionId, bool on)> grantAudio;
    // Opens the computer's sound (not started); none when there is none to open.
    std::function<std::unique_ptr<rtc::SoundCapture>()> openSound;
};

}  // namespace corvane
