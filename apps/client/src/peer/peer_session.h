#pragma once
// The session's peer connection: its start in either role, the signals that travel over the
// service, its state and route, the control channel, media added to a running session, and the
// release of it all when the session ends. One per session tab; what it needs of the rest of the
// client comes through its port.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <exception>
#include <memory>
#include <optional>

#include "peer/peer_port.h"
#include "peer/session_media.h"
#include "rtc/connection_route.h"
#include "rtc/data_channel.h"
#include "session/peer_features.h"

namespace corvane {

namespace rtc {
class PeerConnection;
class RemoteAudio;
class RemoteVideo;
class VideoRenderer;
enum class PeerState;
}  // namespace rtc

class PeerSession : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;

    PeerSession(PeerPort port, rtc::VideoRenderer* renderer, QObject* parent = nullptr);
    ~PeerSession() override;

    // What the current session holds of the WebRTC layer.
    SessionMedia& media() const { return *media_; }

    // ---- connection (peer_session.cpp) ---------------------------------------------------------
    // Starts the connection of an accepted session: the controller offers, the host answers.
    QCoro::Task<> start();
    // The user's choice of relayed connections only; ignored while a session runs, and an end
    // that said a relay was required is explained no more.
    void setRelayOnly(bool value);
    // Host: captures the chosen screen (and sound when asked) for an accepted request; answers
    // whether a sound track came with it. Throws StateError when the screen is not available.
    QCoro::Task<bool> capture(std::optional<QString> displayId, bool audio);
    // Host: a request is being asked about. The video encoder sets itself up for the screen the
    // person will most likely choose (the first display), so the picture need not wait for that
    // once granted; the session's end lets it go. Nothing of the screen is read for it.
    void prepareToShare();
    // A "signal" message from the service for this session.
    QCoro::Task<> signal(Json message);
    // The engine's report of the connection's state: an interruption has 10 s to heal.
    void stateChanged(rtc::PeerState state);
    bool connected() const { return connected_; }
    void setConnected(bool connected) { connected_ = connected; }
    bool interrupted() const { return interruptTimer_.isActive(); }
    void stopInterruption() { interruptTimer_.stop(); }
    bool current(const rtc::PeerConnection* connection, const QString& sessionId) const;
    std::optional<rtc::ConnectionRoute> route() const { return media_->route; }
    rtc::RemoteAudio* remoteAudio() const { return media_->remoteAudio; }
    int pendingCandidateCount() const { return static_cast<int>(media_->pendingCandidates.size()); }
    // This desk shares its screen, or a capture of an ended session is still being released.
    bool screenMayBeShared() const;
    bool hasLocalStream() const { return media_->screen != nullptr; }
    // Nothing more of the screen or sound leaves this desk, and the capture is let go.
    void stopSharing();
    // The peer may be someone in the middle: nothing more is sent to it or taken from it.
    void cutOff();
    // The host's capture for a consent the service refused is let go at once.
    void dropCapture();
    // The end of a session: the peer, its channels and captures go, its timers stop.
    void release(const QString& endedId);

    // ---- control channel (peer_control.cpp) ----------------------------------------------------
    rtc::DataChannel* controlChannel() const { return media_->controlChannel.data(); }
    const PeerFeatures& peerFeatures() const { return media_->peerFeatures; }
    bool featuresAnnounced() const { return media_->featuresAnnounced; }
    bool enrolPossible() const { return media_->enrolPossible; }
    bool peerRecording() const { return media_->peerRecording; }
    std::optional<qint64> peerHeartbeatSeq() const { return media_->peerHeartbeatSeq; }
    // One decoded control message of the session sessionId; completes when handled.
    QCoro::Task<> receiveControl(Json message, QString sessionId);
    // A control message of the session sessionId failed in its handling: the error line says so
    // while that session lasts.
    void messageUnusable(const QString& sessionId, const std::exception_ptr& failure);
    // False when the message could not be sent.
    bool sendControl(const Json& message);
    // The "stop" for the partner; endedBy is who ended it as the service said.
    void sendStop(const QString& reason, const std::optional<QString>& endedBy);
    // Tells the partner this side's features.
    void announce();
    // Controller: the heartbeat sent every second while the connection is not interrupted.
    void controlHeartbeat();

    // ---- media added to a running session (peer_renegotiation.cpp) ------------------------------
    // Host: this computer's sound belongs to the session (sent or not).
    bool sharingAudio() const { return media_->sound != nullptr; }
    bool canStartSoundLater() const;
    // Host: adds the computer's sound to the running session. Throws StateError when it could not.
    QCoro::Task<> startSound();
    // Host: the permissions sheet's sound switch.
    QCoro::Task<> setAudio(bool on);
    // The sound is fed to the sender, and played on the controller, only while "audio.listen" is
    // granted.
    void applyLocalAudio();
    void applyRemoteAudio();

private:
    void securityFailure(const QString& why);
    QCoro::Task<> refreshRoute(rtc::PeerConnection* connection);
    void onRemoteVideo(rtc::RemoteVideo* video);
    void onRemoteAudio(rtc::RemoteAudio* audio);
    void sendSignal(const QString& kind, const Json& payload);

    void bindChannel(rtc::DataChannel* channel);
    void onControlOpen(const QString& sessionId);
    void controlFrame(const QString& text, const QString& sessionId);
    QCoro::Task<> dispatchControl(const Json& message, const QString& type);
    void receiveFeatures(const Json& message);
    void receiveRecording(const Json& message);

    QCoro::Task<> renegotiate(QString sessionId);
    void receiveMediaAnswer(const Json& message);
    QCoro::Task<> receiveMediaOffer(Json offer);
    QCoro::Task<> answerOffer(Json offer);

    PeerPort port_;
    rtc::VideoRenderer* renderer_;
    std::unique_ptr<SessionMedia> media_;
    bool connected_ = false;
    QTimer interruptTimer_;
    QString interruptSessionId_;  // the session an interruption was noticed in
    QTimer routeTimer_;           // re-reads the route every 5 s once connected
    QTimer heartbeatTimer_;       // controller: the control heartbeat every second
    int renegotiationSeq_ = 0;
    int screenShareCount_ = 0;
};

}  // namespace corvane
