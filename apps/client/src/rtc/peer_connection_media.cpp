// PeerConnection: receive-only sections, senders, data channels and statistics.
#include <gst/webrtc/webrtc.h>

#include <QDateTime>
#include <QPointer>
#include <algorithm>

#include "rtc/audio_sender.h"
#include "rtc/data_channel.h"
#include "rtc/data_channel_inbox.h"
#include "rtc/gst_promise_reply.h"
#include "rtc/peer_connection.h"
#include "rtc/remote_audio.h"
#include "rtc/remote_video.h"
#include "rtc/rtc_error.h"
#include "rtc/stats_shaping.h"
#include "rtc/video_codec_elements.h"
#include "rtc/video_sender.h"
#include "rtc/warm_video_encoder.h"
#include "rtc/webrtc_pads.h"
#include "rtc/webrtc_transport.h"

namespace corvane::rtc {

namespace {

constexpr const char* kAudioCaps =
    "application/x-rtp,media=audio,encoding-name=OPUS,payload=111,clock-rate=48000,encoding-params=(string)2";
// The id this side offers the transport-wide congestion control extension under.
constexpr int kTransportCcExtensionId = 3;

}  // namespace

void PeerConnection::addReceiveOnly(MediaKind kind, std::span<const VideoCodec> videoCodecs) {
    ensureOpen();
    // The video lists its codecs best first and offers transport-wide congestion control, so the
    // host can tell a narrow link before it loses packets.
    GstCaps* caps = nullptr;
    if (kind == MediaKind::Audio) {
        caps = gst_caps_from_string(kAudioCaps);
    } else {
        std::string codecs;
        for (VideoCodec codec : videoCodecs) {
            codecs += (codecs.empty() ? "" : ";") + offeredRtpCaps(codec);
        }
        caps = withTransportCc(codecs.c_str(), kTransportCcExtensionId);
    }
    GstWebRTCRTPTransceiver* transceiver = nullptr;
    g_signal_emit_by_name(webrtc(), "add-transceiver", GST_WEBRTC_RTP_TRANSCEIVER_DIRECTION_RECVONLY, caps,
                          &transceiver);
    gst_caps_unref(caps);
    if (transceiver == nullptr) {
        throw RtcError(QStringLiteral("webrtcbin refused a receive-only section"));
    }
    gst_object_unref(transceiver);
}

DataChannel* PeerConnection::createDataChannel(const QString& label) {
    ensureOpen();
    GstStructure* options =
        gst_structure_new("application/data-channel", "ordered", G_TYPE_BOOLEAN, TRUE, "protocol",
                          G_TYPE_STRING, "sctp", "negotiated", G_TYPE_BOOLEAN, FALSE, nullptr);
    GstWebRTCDataChannel* channel = nullptr;
    g_signal_emit_by_name(webrtc(), "create-data-channel", label.toUtf8().constData(), options, &channel);
    gst_structure_free(options);
    if (channel == nullptr) {
        throw RtcError(QStringLiteral("webrtcbin refused the data channel %1").arg(label));
    }
    auto* created = new DataChannel(channel, DataChannelInbox::connect(channel, relay_), this);
    g_object_unref(channel);
    return created;
}

VideoSender* PeerConnection::addVideoSender() {
    return addVideoSender(nullptr);
}

VideoSender* PeerConnection::addVideoSender(std::unique_ptr<WarmVideoEncoder> warm) {
    ensureOpen();
    videoSenders_.push_back(std::make_unique<VideoSender>(pipeline_.get(), kFirstSentVideoCodec, warm.get()));
    if (remoteDescription()) {
        bindSenders();
    }
    return videoSenders_.back().get();
}

std::optional<LinkReport> PeerConnection::readVideoLink() {
    for (const auto& sender : videoSenders_) {
        if (auto report = sender->readLink()) {
            return report;
        }
    }
    return std::nullopt;
}

bool PeerConnection::videoLinkOverused() const {
    return std::any_of(videoSenders_.begin(), videoSenders_.end(),
                       [](const auto& sender) { return sender->linkOverused(); });
}

AudioSender* PeerConnection::addAudioSender() {
    ensureOpen();
    audioSenders_.push_back(std::make_unique<AudioSender>(pipeline_.get()));
    if (remoteDescription()) {
        bindSenders();
    }
    return audioSenders_.back().get();
}

QCoro::Task<StatsReports> PeerConnection::stats() {
    ensureOpen();
    QPointer<PeerConnection> self(this);
    GstPromiseReply reply;
    g_signal_emit_by_name(webrtc(), "get-stats", nullptr, reply.promise());
    auto future = reply.reply();
    const StructureRef raw = co_await future;
    if (!self || self->closed_) {
        throw RtcError(QStringLiteral("the connection closed"));
    }
    StatsReports reports = shapeStats(raw.get());
    addCertificateStats(reports, dtlsCertificate(self->webrtc(), true),
                        dtlsCertificate(self->webrtc(), false));
    if (const auto pair = selectedCandidatePair(self->webrtc())) {
        addSelectedPair(reports, *pair);
    }
    std::vector<StreamFigures> streams;
    for (const auto& sender : self->videoSenders_) {
        streams.push_back(sender->figures());
    }
    for (const auto& sender : self->audioSenders_) {
        streams.push_back(sender->figures());
    }
    for (const auto& video : self->remoteVideos_) {
        streams.push_back(video->figures());
    }
    for (const auto& audio : self->remoteAudios_) {
        streams.push_back(audio->figures());
    }
    std::erase_if(streams, [](const StreamFigures& stream) { return stream.ssrc == 0; });
    addStreamFigures(reports, streams);
    addLinkCongestion(reports);
    co_return reports;
}

}  // namespace corvane::rtc
