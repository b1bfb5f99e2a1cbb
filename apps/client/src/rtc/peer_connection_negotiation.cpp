// PeerConnection: offers, answers, descriptions and candidates.
#include <QPointer>

#include "rtc/audio_sender.h"
#include "rtc/peer_connection.h"

#include "rtc/remote_audio.h"
#include "rtc/remote_streams.h"
#include "rtc/remote_video.h"
#include "rtc/rtc_error.h"
#include "rtc/session_description_text.h"
#include "rtc/video_codec.h"
#include "rtc/video_sender.h"
#include "rtc/webrtc_pads.h"

namespace corvane::rtc {

namespace {

// Emits one of webrtcbin's description setters and waits for its verdict.
QCoro::Task<void> applyDescription(GstElement* webrtc, const char* signal, SessionDescription description) {
    GstWebRTCSessionDescription* converted = toWebrtc(description);
    GstPromiseReply reply;
    g_signal_emit_by_name(webrtc, signal, converted, reply.promise());
    gst_webrtc_session_description_free(converted);
    auto future = reply.reply();
    co_await future;
}

}  // namespace

QCoro::Task<SessionDescription> PeerConnection::createDescription(const char* signal,
                                                                  SessionDescription::Type type) {
    ensureOpen();
    QPointer<PeerConnection> self(this);
    GstPromiseReply reply;
    g_signal_emit_by_name(webrtc(), signal, nullptr, reply.promise());
    auto future = reply.reply();
    const StructureRef result = co_await future;
    SessionDescription description = fromReply(result, type);
    if (!self || self->closed_) {
        throw RtcError(QStringLiteral("the connection closed"));
    }
    description.sdp = withStream(description.sdp, self->localStreamId_, self->sentTracks_);
    if (type == SessionDescription::Type::Answer) {
        description.sdp =
            withOfferedH264Profiles(description.sdp, self->remoteDescription().value_or(QString()));
    }
    co_return description;
}

QCoro::Task<SessionDescription> PeerConnection::createOffer() {
    return createDescription("create-offer", SessionDescription::Type::Offer);
}

QCoro::Task<SessionDescription> PeerConnection::createAnswer() {
    return createDescription("create-answer", SessionDescription::Type::Answer);
}

QCoro::Task<void> PeerConnection::setLocalDescription(SessionDescription description) {
    ensureOpen();
    auto applying = applyDescription(webrtc(), "set-local-description", std::move(description));
    co_await std::move(applying);
}

QCoro::Task<void> PeerConnection::setRemoteDescription(SessionDescription description) {
    ensureOpen();
    const bool offer = description.type == SessionDescription::Type::Offer;
    QPointer<PeerConnection> self(this);
    // Media may arrive as soon as the engine has the description, before this coroutine resumes.
    const std::shared_ptr<RemoteStreams> streams = remoteStreams_;
    const QString applied = remoteDescription().value_or(QString());
    streams->take(description.sdp);
    auto applying = applyDescription(webrtc(), "set-remote-description", std::move(description));
    try {
        co_await std::move(applying);
    } catch (...) {
        streams->take(applied);
        throw;
    }
    if (!self || self->closed_) {
        throw RtcError(QStringLiteral("the connection closed"));
    }
    if (offer) {
        self->bindSenders();
    }
}

void PeerConnection::addIceCandidate(const IceCandidate& candidate) {
    ensureOpen();
    if (candidate.candidate.isEmpty()) {
        return;
    }
    std::optional<int> mline = candidate.sdpMLineIndex;
    if (!mline && candidate.sdpMid) {
        const auto sections = mediaSections(remoteDescription().value_or(QString()));
        for (std::size_t i = 0; i < sections.size(); ++i) {
            if (sections[i].mid == *candidate.sdpMid) {
                mline = static_cast<int>(i);
                break;
            }
        }
    }
    if (!mline || *mline < 0) {
        throw RtcError(QStringLiteral("an ICE candidate names no media section of this connection"));
    }
    g_signal_emit_by_name(webrtc(), "add-ice-candidate", guint(*mline),
                          candidate.candidate.toUtf8().constData());
}

std::optional<QString> PeerConnection::descriptionProperty(const char* name) const {
    if (!webrtc_) {
        return std::nullopt;
    }
    GstWebRTCSessionDescription* description = nullptr;
    g_object_get(webrtc(), name, &description, nullptr);
    if (description == nullptr) {
        return std::nullopt;
    }
    const QString text = sdpText(description);
    gst_webrtc_session_description_free(description);
    return text;
}

std::optional<QString> PeerConnection::localDescription() const {
    return descriptionProperty("local-description");
}

std::optional<QString> PeerConnection::remoteDescription() const {
    return descriptionProperty("remote-description");
}

// A sender goes to the first section of its kind that the peer offered; the video sender sends
// the first codec of that section it can, and uses transport-wide congestion control when the offer
// asks for it. A video section listing no codec this side sends gets no sender.
void PeerConnection::bindSenders() {
    const QString offer = remoteDescription().value_or(QString());
    const auto sections = mediaSections(offer);
    const auto video = firstSectionOf(sections, MediaKind::Video);
    const auto audio = firstSectionOf(sections, MediaKind::Audio);
    for (auto& sender : videoSenders_) {
        const auto format = video ? sendableVideoFormat(offer, *video) : std::nullopt;
        if (!sender->bound() && format) {
            sender->bind(webrtc(), *video, *format, transportCcExtension(offer, *video));
            sendsOn(*video);
        }
    }
    for (auto& sender : audioSenders_) {
        if (!sender->bound() && audio) {
            sender->bind(webrtc(), *audio);
            sendsOn(*audio);
        }
    }
}

void PeerConnection::sendsOn(int mline) {
    sentTracks_.push_back({mline, nameSenderStream(webrtc(), mline, localStreamId_)});
}

}  // namespace corvane::rtc
