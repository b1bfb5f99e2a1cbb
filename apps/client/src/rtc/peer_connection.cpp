#include "rtc/peer_connection.h"

#include <gst/webrtc/webrtc.h>

#include <QTimer>
#include <QUuid>
#include <QtDebug>

#include "rtc/audio_sender.h"
#include "rtc/certificate_fingerprint.h"
#include "rtc/data_channel.h"
#include "rtc/data_channel_inbox.h"
#include "rtc/gst_elements.h"
#include "rtc/gst_runtime.h"
#include "rtc/jitter_buffer_start.h"
#include "rtc/pipeline_bus_watch.h"
#include "rtc/pipeline_stopper.h"
#include "rtc/remote_audio.h"
#include "rtc/remote_pad.h"
#include "rtc/remote_streams.h"
#include "rtc/remote_video.h"
#include "rtc/report_interval.h"
#include "rtc/rtc_error.h"
#include "rtc/sctp_input.h"
#include "rtc/thread_relay.h"
#include "rtc/video_sender.h"
#include "rtc/webrtc_transport.h"

namespace corvane::rtc {

// The data of webrtcbin's signal handlers. They run on streaming threads and reach the connection
// only through the relay, on its thread, while it exists.
struct PeerConnectionHooks {
    std::shared_ptr<ThreadRelay> relay;
    PeerConnection* owner;
    std::shared_ptr<const RemoteStreams> remoteStreams;

    static void free(gpointer data, GClosure*) { delete static_cast<PeerConnectionHooks*>(data); }

    static void onIceCandidate(GstElement*, guint mline, gchar* candidate, gpointer data) {
        auto* hooks = static_cast<PeerConnectionHooks*>(data);
        hooks->relay->post([owner = hooks->owner, mline, text = QString::fromUtf8(candidate)] {
            owner->onLocalCandidate(mline, text);
        });
    }

    static void onState(GObject* webrtc, GParamSpec*, gpointer data) {
        auto* hooks = static_cast<PeerConnectionHooks*>(data);
        GstWebRTCPeerConnectionState state = GST_WEBRTC_PEER_CONNECTION_STATE_NEW;
        g_object_get(webrtc, "connection-state", &state, nullptr);
        hooks->relay->post([owner = hooks->owner, state] { owner->onEngineState(state); });
    }

    // The channel's signals are connected here, on the streaming thread, so nothing it receives
    // before the Qt side knows it is lost.
    static void onGathering(GObject* webrtc, GParamSpec*, gpointer data) {
        auto* hooks = static_cast<PeerConnectionHooks*>(data);
        GstWebRTCICEGatheringState state = GST_WEBRTC_ICE_GATHERING_STATE_NEW;
        g_object_get(webrtc, "ice-gathering-state", &state, nullptr);
        hooks->relay->post([owner = hooks->owner, state] {
            owner->onGatheringState(state == GST_WEBRTC_ICE_GATHERING_STATE_COMPLETE);
        });
    }

    static void onDataChannel(GstElement*, GstWebRTCDataChannel* channel, gpointer data) {
        auto* hooks = static_cast<PeerConnectionHooks*>(data);
        auto inbox = DataChannelInbox::connect(channel, hooks->relay);
        GstRef<GstWebRTCDataChannel> held = GstRef<GstWebRTCDataChannel>::share(channel);
        hooks->relay->post([owner = hooks->owner, inbox, held] {
            if (!owner->closed_) {
                emit owner->dataChannel(new DataChannel(held.get(), inbox, owner));
            }
        });
    }

    // Received media must be linked before its first buffer, so the branch is built right here.
    static void onPadAdded(GstElement* webrtc, GstPad* pad, gpointer data) {
        if (GST_PAD_DIRECTION(pad) != GST_PAD_SRC) {
            return;
        }
        auto* hooks = static_cast<PeerConnectionHooks*>(data);
        GstElement* pipeline = GST_ELEMENT(gst_element_get_parent(webrtc));
        if (pipeline == nullptr) {
            return;
        }
        try {
            const RemotePadInfo info = remotePadInfo(pad);
            const QString& media = info.media;
            // A track in no stream is not the host's screen or sound: it is not played.
            if (info.section && !hooks->remoteStreams->streamOf(*info.section)) {
                qInfo() << "A received" << media << "track belongs to no stream and is ignored";
                discardRemotePad(pipeline, pad);
            } else if (media == QLatin1String("video")) {
                auto video = std::make_shared<RemoteVideo>(pipeline, pad);
                hooks->relay->post([owner = hooks->owner, video] { owner->addRemoteVideo(video); });
            } else if (media == QLatin1String("audio")) {
                auto audio = std::make_shared<RemoteAudio>(pipeline, pad);
                hooks->relay->post([owner = hooks->owner, audio] { owner->addRemoteAudio(audio); });
            }
        } catch (const RtcError& error) {
            qWarning() << "Received media could not be played:" << error.what();
        }
        gst_object_unref(pipeline);
    }
};

PeerConnection::PeerConnection(const PeerConfiguration& configuration, QObject* parent)
    : QObject(parent),
      relay_(ThreadRelay::create(this)),
      remoteStreams_(std::make_shared<RemoteStreams>()),
      localStreamId_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    ensureGstreamer();
    qRegisterMetaType<corvane::rtc::PeerState>();
    qRegisterMetaType<corvane::rtc::IceCandidate>();
    auto webrtc = makeElements({"webrtcbin"});
    pipeline_ = GstRef<GstElement>::adopt(gst_pipeline_new("peer-connection"));
    webrtc_ = GstRef<GstElement>::share(webrtc.front());
    gst_bin_add(GST_BIN(pipeline_.get()), webrtc_.get());
    g_object_set(webrtc_.get(), "bundle-policy", GST_WEBRTC_BUNDLE_POLICY_MAX_BUNDLE, "latency",
                 guint(kLatencyMs), nullptr);
    relayOnly_ = configuration.relayOnly;
    if (configuration.relayOnly) {
        g_object_set(webrtc_.get(), "ice-transport-policy", GST_WEBRTC_ICE_TRANSPORT_POLICY_RELAY, nullptr);
    }
    disableUpnp();
    quickenReports(webrtc_.get());
    startJitterBuffersOncePacketsInOrder(webrtc_.get());
    applyIceServers(configuration);
    connectEngine();
    busWatch_ = std::make_unique<PipelineBusWatch>(
        pipeline_.get(), this, [](const QString& why) { qWarning() << "WebRTC pipeline:" << why; });
    if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        stopPipelineInBackground(release(), {}, closeSctpInput);
        throw RtcError(QStringLiteral("the WebRTC engine could not start"));
    }
}

PeerConnection::~PeerConnection() {
    stopPipelineInBackground(release(), {}, closeSctpInput);
}

GstElement* PeerConnection::webrtc() const {
    return webrtc_.get();
}

void PeerConnection::ensureOpen() const {
    if (closed_) {
        throw RtcError(QStringLiteral("the connection is closed"));
    }
}

// libnice looks for UPnP gateways by default and multicasts discovery to the local network; a
// connection is never built with that on.
void PeerConnection::disableUpnp() {
    GObject* ice = nullptr;
    g_object_get(webrtc(), "ice-agent", &ice, nullptr);
    GObject* agent = nullptr;
    if (ice != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(ice), "agent") != nullptr) {
        g_object_get(ice, "agent", &agent, nullptr);
    }
    const bool canSwitch =
        agent != nullptr && g_object_class_find_property(G_OBJECT_GET_CLASS(agent), "upnp");
    if (canSwitch) {
        g_object_set(agent, "upnp", FALSE, nullptr);
    }
    if (agent != nullptr) {
        g_object_unref(agent);
    }
    if (ice != nullptr) {
        g_object_unref(ice);
    }
    if (!canSwitch) {
        throw RtcError(QStringLiteral("UPnP discovery of the ICE agent cannot be switched off"));
    }
}

void PeerConnection::applyIceServers(const PeerConfiguration& configuration) {
    const WebrtcIceUris uris = webrtcIceUris(configuration.iceServers);
    if (uris.stun) {
        g_object_set(webrtc(), "stun-server", uris.stun->toUtf8().constData(), nullptr);
    }
    for (const QString& turn : uris.turn) {
        gboolean added = FALSE;
        g_signal_emit_by_name(webrtc(), "add-turn-server", turn.toUtf8().constData(), &added);
        if (!added) {
            qWarning() << "A TURN server of the service could not be used";
        }
    }
}

void PeerConnection::connectEngine() {
    auto connect = [&](const char* signal, GCallback callback) {
        handlers_.push_back(g_signal_connect_data(webrtc(), signal, callback,
                                                  new PeerConnectionHooks{relay_, this, remoteStreams_},
                                                  PeerConnectionHooks::free, GConnectFlags(0)));
    };
    connect("on-ice-candidate", G_CALLBACK(PeerConnectionHooks::onIceCandidate));
    connect("notify::connection-state", G_CALLBACK(PeerConnectionHooks::onState));
    connect("notify::ice-gathering-state", G_CALLBACK(PeerConnectionHooks::onGathering));
    connect("on-data-channel", G_CALLBACK(PeerConnectionHooks::onDataChannel));
    connect("pad-added", G_CALLBACK(PeerConnectionHooks::onPadAdded));
}

void PeerConnection::onEngineState(int engineState) {
    if (closed_ || securityFailed_) {
        return;
    }
    PeerState next = PeerState::New;
    switch (static_cast<GstWebRTCPeerConnectionState>(engineState)) {
        case GST_WEBRTC_PEER_CONNECTION_STATE_NEW:
            next = PeerState::New;
            break;
        case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTING:
            next = PeerState::Connecting;
            break;
        case GST_WEBRTC_PEER_CONNECTION_STATE_CONNECTED:
            next = PeerState::Connected;
            break;
        case GST_WEBRTC_PEER_CONNECTION_STATE_DISCONNECTED:
            next = PeerState::Disconnected;
            break;
        case GST_WEBRTC_PEER_CONNECTION_STATE_FAILED:
            next = PeerState::Failed;
            break;
        case GST_WEBRTC_PEER_CONNECTION_STATE_CLOSED:
            next = PeerState::Closed;
            break;
    }
    if (next == PeerState::Connected && !certificateChecked_) {
        const auto problem = remoteCertificateProblem(dtlsCertificate(webrtc(), false),
                                                      remoteDescription().value_or(QString()));
        if (problem) {
            securityFailed_ = true;
            emit securityFailure(*problem);
            return;
        }
        certificateChecked_ = true;
    }
    if (next != state_) {
        state_ = next;
        if (next == PeerState::Connected) {
            // The senders' media can go through from now on: the first picture goes at once,
            // whether or not the screen changes.
            for (auto& sender : videoSenders_) {
                sender->connected();
            }
        }
        emit stateChanged(next);
    }
}

// A relay-only connection that gathered no relayed candidate can never connect; webrtcbin would
// stay "connecting" for ever, so it is reported as failed (the session ends it).
// Candidates and the end of gathering reach this thread by different routes, so the count is
// taken a moment later.
void PeerConnection::onGatheringState(bool complete) {
    if (!complete || !relayOnly_) {
        return;
    }
    QTimer::singleShot(kGatheringSettleMs, this, [this] {
        if (localCandidates_ == 0 && !closed_ && !securityFailed_ && state_ != PeerState::Failed) {
            state_ = PeerState::Failed;
            emit stateChanged(PeerState::Failed);
        }
    });
}

void PeerConnection::onLocalCandidate(unsigned mline, const QString& candidate) {
    if (closed_ || candidate.isEmpty()) {
        return;
    }
    ++localCandidates_;
    IceCandidate found{candidate, std::nullopt, static_cast<int>(mline)};
    if (const auto local = localDescription()) {
        const auto sections = mediaSections(*local);
        if (mline < sections.size() && !sections[mline].mid.isEmpty()) {
            found.sdpMid = sections[mline].mid;
        }
    }
    emit iceCandidate(found);
}

void PeerConnection::addRemoteVideo(const std::shared_ptr<RemoteVideo>& video) {
    if (closed_) {
        return;
    }
    remoteVideos_.push_back(video);
    emit remoteVideo(video.get());
}

void PeerConnection::addRemoteAudio(const std::shared_ptr<RemoteAudio>& audio) {
    if (closed_) {
        return;
    }
    remoteAudios_.push_back(audio);
    emit remoteAudio(audio.get());
}

QCoro::Task<bool> PeerConnection::close(std::chrono::milliseconds limit) {
    if (closed_) {
        co_return true;
    }
    GstRef<GstElement> pipeline = release();
    state_ = PeerState::Closed;
    emit stateChanged(PeerState::Closed);
    auto stopping = stopPipeline(std::move(pipeline), limit, closeSctpInput);
    co_return co_await std::move(stopping);
}

GstRef<GstElement> PeerConnection::release() {
    if (closed_) {
        return GstRef<GstElement>();
    }
    closed_ = true;
    for (gulong handler : handlers_) {
        g_signal_handler_disconnect(webrtc(), handler);
    }
    handlers_.clear();
    busWatch_.reset();
    for (auto& sender : videoSenders_) {
        sender->setSource(nullptr);
    }
    for (auto& sender : audioSenders_) {
        sender->setSource(nullptr);
    }
    for (DataChannel* channel : findChildren<DataChannel*>(Qt::FindDirectChildrenOnly)) {
        channel->connectionClosed();
    }
    return std::move(pipeline_);
}

}  // namespace corvane::rtc
