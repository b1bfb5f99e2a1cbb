#pragma once
// One WebRTC peer connection over webrtcbin, on the Qt thread.
//
// Negotiation never needs a rollback (webrtcbin 1.22 accepts one but does nothing): the controller
// makes the first offer and the host answers; media the host adds later is renegotiated with the
// host's offer applied only together with the controller's answer (see renegotiation.h).
//
// Every callback of webrtcbin arrives on a streaming thread and is carried to this object's thread
// before it touches anything. UPnP discovery is off on the ICE agent: it would multicast to the
// local network. After the connection comes up the certificate the peer presented is compared with
// the fingerprint it signalled, which webrtcbin does not do; a mismatch is reported, never
// "connected".
//
// Every track this side sends belongs to one local stream: each description it creates names that
// stream in the track's section (a=msid), which webrtcbin leaves out and without which a peer
// takes a track to belong to no stream.
#include <gst/gst.h>

#include <QCoroTask>
#include <QObject>
#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "rtc/gst_ref.h"
#include "rtc/ice_servers.h"
#include "rtc/link_delivery.h"
#include "rtc/sdp_media.h"
#include "rtc/signaling_values.h"
#include "rtc/stats_report.h"
#include "rtc/video_codec.h"

namespace corvane::rtc {

class AudioSender;
class DataChannel;
class PipelineBusWatch;
class RemoteAudio;
class RemoteStreams;
class RemoteVideo;
class ThreadRelay;
class VideoSender;
class WarmVideoEncoder;

enum class PeerState { New, Connecting, Connected, Disconnected, Failed, Closed };

class PeerConnection : public QObject {
    Q_OBJECT
public:
    // The jitter buffer's latency: webrtcbin's 200 ms default suits streaming, not a desktop.
    static constexpr int kLatencyMs = 30;
    // How long after gathering ends a relay-only connection without a relayed candidate counts as
    // failed.
    static constexpr int kGatheringSettleMs = 500;

    // Builds the connection for configuration; throws RtcError when the engine is missing parts.
    explicit PeerConnection(const PeerConfiguration& configuration, QObject* parent = nullptr);
    ~PeerConnection() override;

    // Negotiation. Each throws RtcError with the engine's reason when refused. None of them
    // changes the signalling state except the two setters.
    QCoro::Task<SessionDescription> createOffer();
    QCoro::Task<SessionDescription> createAnswer();
    QCoro::Task<void> setLocalDescription(SessionDescription description);
    // Applying a remote offer also binds the senders added so far to its media sections.
    QCoro::Task<void> setRemoteDescription(SessionDescription description);
    // A candidate needs its m-line index, or a mid the remote description names. Throws RtcError
    // for one that cannot be placed. A candidate without text (end of candidates) is ignored.
    void addIceCandidate(const IceCandidate& candidate);
    // The description in force (pending, else current), as SDP text.
    std::optional<QString> localDescription() const;
    std::optional<QString> remoteDescription() const;

    // The controller's receive-only sections (video in videoCodecs, best first; audio Opus),
    // before its offer.
    void addReceiveOnly(MediaKind kind, std::span<const VideoCodec> videoCodecs = kReceivedVideoCodecs);
    // An ordered, reliable channel the offer will carry (protocol "sctp", not pre-negotiated).
    DataChannel* createDataChannel(const QString& label);
    // The host's senders, owned by the connection. Each is bound to the first section of its kind
    // when the remote offer is applied (at once, when it already was). A host adds an audio sender
    // even without sound: webrtcbin cannot turn a section answered inactive into a sending one.
    VideoSender* addVideoSender();
    // The video sender takes warm's encoder (warm_video_encoder.h).
    VideoSender* addVideoSender(std::unique_ptr<WarmVideoEncoder> warm);
    AudioSender* addAudioSender();

    // The one stream of every track this side sends.
    const QString& localStreamId() const { return localStreamId_; }

    PeerState state() const { return state_; }
    // W3C-shaped statistics, with what this layer measures itself added.
    QCoro::Task<StatsReports> stats();
    // What the controller's congestion feedback told of the link the host's video takes, since the
    // last call; none without that feedback.
    std::optional<LinkReport> readVideoLink();
    // That feedback showed the link taking less than the video sends, since the last reading.
    bool videoLinkOverused() const;
    // Stops everything; true when the engine stopped within limit (it goes on stopping in the
    // background otherwise). The connection may be deleted as soon as this returns.
    QCoro::Task<bool> close(std::chrono::milliseconds limit = std::chrono::seconds(3));

signals:
    void iceCandidate(const corvane::rtc::IceCandidate& candidate);
    void stateChanged(corvane::rtc::PeerState state);
    // A channel the peer opened (the host's side of the controller's channels).
    void dataChannel(corvane::rtc::DataChannel* channel);
    void remoteVideo(corvane::rtc::RemoteVideo* video);
    void remoteAudio(corvane::rtc::RemoteAudio* audio);
    // The peer's DTLS certificate does not match the fingerprint it signalled. The session must
    // end: someone may be in the middle.
    void securityFailure(const QString& why);

private:
    // Asks webrtcbin for an offer or an answer ("create-offer" / "create-answer").
    QCoro::Task<SessionDescription> createDescription(const char* signal, SessionDescription::Type type);
    friend struct PeerConnectionHooks;

    void disableUpnp();
    void applyIceServers(const PeerConfiguration& configuration);
    void connectEngine();
    void onEngineState(int engineState);
    void onLocalCandidate(unsigned mline, const QString& candidate);
    void onGatheringState(bool complete);
    void addRemoteVideo(const std::shared_ptr<RemoteVideo>& video);
    void addRemoteAudio(const std::shared_ptr<RemoteAudio>& audio);
    void bindSenders();
    void sendsOn(int mline);
    std::optional<QString> descriptionProperty(const char* name) const;
    GstElement* webrtc() const;
    void ensureOpen() const;
    // Lets go of the engine's signals and hands the pipeline over for stopping.
    GstRef<GstElement> release();

    GstRef<GstElement> pipeline_;
    GstRef<GstElement> webrtc_;
    std::shared_ptr<ThreadRelay> relay_;
    std::shared_ptr<RemoteStreams> remoteStreams_;
    std::unique_ptr<PipelineBusWatch> busWatch_;
    std::vector<gulong> handlers_;
    PeerState state_ = PeerState::New;
    bool closed_ = false;
    bool certificateChecked_ = false;
    bool securityFailed_ = false;
    bool relayOnly_ = false;
    int localCandidates_ = 0;
    QString localStreamId_;
    std::vector<SentTrack> sentTracks_;
    std::vector<std::unique_ptr<VideoSender>> videoSenders_;
    std::vector<std::unique_ptr<AudioSender>> audioSenders_;
    std::vector<std::shared_ptr<RemoteVideo>> remoteVideos_;
    std::vector<std::shared_ptr<RemoteAudio>> remoteAudios_;
};

}  // namespace corvane::rtc

Q_DECLARE_METATYPE(corvane::rtc::PeerState)
Q_DECLARE_METATYPE(corvane::rtc::IceCandidate)
