#pragma once
// What one live session holds of the WebRTC layer inside its PeerSession: the peer connection, its
// channels, the host's captures and senders, the control channel's per-session state and the
// renegotiation in flight. A session's end replaces the whole value, so nothing of it can outlive
// the session by being forgotten in a reset.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "rtc/connection_route.h"
#include "rtc/signaling_values.h"
#include "session/answer_limiter.h"
#include "session/peer_features.h"

namespace corvane {

namespace rtc {
class AudioSender;
class DataChannel;
class PeerConnection;
class RemoteAudio;
class ScreenCapture;
class SoundCapture;
class VideoSender;
class WarmVideoEncoder;
}  // namespace rtc
class QualityLoop;

// The controller's answer to one of the host's renegotiation offers, once it arrived or the wait
// was given up.
class PendingAnswer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void complete(const QString& sdp);
    void fail(const QString& why);
    bool isSettled() const { return settled_; }
    const std::optional<QString>& sdp() const { return sdp_; }
    const QString& failure() const { return failure_; }

signals:
    void settled();

private:
    bool settled_ = false;
    std::optional<QString> sdp_;
    QString failure_;
};

// Remote candidates kept while the remote description is not set. A peer gathers a few per
// network interface (host candidates per address family and protocol, one server-reflexive, one
// relayed per TURN server and transport): a few dozen even on a computer with many interfaces.
// More come only from a partner that floods, and those are dropped.
inline constexpr std::size_t kMaxPendingCandidates = 100;

struct SessionMedia {
    SessionMedia();
    ~SessionMedia();
    SessionMedia(const SessionMedia&) = delete;
    SessionMedia& operator=(const SessionMedia&) = delete;

    // Peer connection and signals.
    QString sessionId;  // the session the capture and the connection were made for
    std::unique_ptr<rtc::PeerConnection> connection;
    std::vector<rtc::IceCandidate> pendingCandidates;  // in arrival order, at most kMaxPendingCandidates
    bool remoteDescriptionSet = false;
    std::optional<rtc::ConnectionRoute> route;
    rtc::VideoSender* videoSender = nullptr;  // host; owned by the connection
    rtc::AudioSender* audioSender = nullptr;
    rtc::RemoteAudio* remoteAudio = nullptr;  // controller; owned by the connection

    // The host's captures: the approved screen, and the computer's sound once it is shared.
    std::unique_ptr<rtc::ScreenCapture> screen;
    std::unique_ptr<rtc::SoundCapture> sound;
    bool captured = false;  // a capture was made in this session, even when already let go
    // The host's video encoder, set up while its person is asked; the sender takes it.
    std::unique_ptr<rtc::WarmVideoEncoder> warmEncoder;

    // Control channel.
    QPointer<rtc::DataChannel> controlChannel;
    QPointer<rtc::DataChannel> filesChannel;
    bool controlOpened = false;
    PeerFeatures peerFeatures;
    bool featuresAnnounced = false;
    std::optional<bool> featuresDigest;  // host: the sound availability last announced
    bool enrolPossible = false;
    bool peerRecording = false;
    std::optional<qint64> peerHeartbeatSeq;  // host: the last heartbeat's "seq"
    std::optional<QString> errorSessionId;
    AnswerLimiter answers;  // the pace at which the partner's requests are answered

    // The quality loop; made at the first need (the loop's start, or the first quality message).
    std::unique_ptr<QualityLoop> quality;

    // Renegotiation: a marker per run, compared by identity.
    std::shared_ptr<int> renegotiating;       // host
    std::shared_ptr<int> renegotiationOffer;  // controller
    QHash<QString, QPointer<PendingAnswer>> renegotiations;
};

}  // namespace corvane
