// The session's peer connection: its start in either role, the signals that travel over the
// service, its state and route, and its release when the session ends.
#include <QUrl>
#include <cstdio>
#include <utility>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "peer/session_media.h"
#include "rtc/audio_sender.h"
#include "rtc/capture_sources.h"
#include "rtc/data_channel.h"
#include "rtc/ice_servers.h"
#include "rtc/peer_connection.h"
#include "rtc/remote_audio.h"
#include "rtc/remote_video.h"
#include "rtc/screen_capture.h"
#include "rtc/sound_capture.h"
#include "rtc/video_renderer.h"
#include "rtc/video_sender.h"
#include "session/close_resources.h"
#include "session/description_text.h"

namespace corvane {

namespace {

constexpr int kInterruptMs = 10000;
constexpr int kRouteMs = 5000;
constexpr int kHeartbeatMs = 1000;

const QString kInterrupted = QStringLiteral("The connection was interrupted. Waiting for it to come back…");

// Stops what an ended session held, one thing after another; failed reports the first failure.
// The client may be gone by the time this finishes, and an action given up on may still run: each
// keeps the media alive until it is done.
QCoro::Task<> closeSessionMedia(std::shared_ptr<SessionMedia> media,
                                std::function<void(std::exception_ptr)> failed) {
    // The captures go at once: the next session's capture opens its display only once this one's
    // is closed (rtc/capture_turn.h), and the connection may take a while to close.
    media->screen.reset();
    media->sound.reset();
    media->quality.reset();
    QList<CloseAction> actions;
    for (const QPointer<rtc::DataChannel>& channel : {media->controlChannel, media->filesChannel}) {
        if (channel) {
            actions << [media, channel]() -> QCoro::Task<> {
                if (channel) {
                    channel->close();
                }
                co_return;
            };
        }
    }
    if (media->connection) {
        actions << [media]() -> QCoro::Task<> {
            auto closing = media->connection->close();
            if (!co_await std::move(closing)) {
                throw StateError(QStringLiteral("the peer connection did not stop in time"));
            }
        };
    }
    const QList<std::exception_ptr> failures = co_await closeResources(std::move(actions));
    if (!failures.isEmpty()) {
        failed(failures.first());
    }
}

std::optional<rtc::CaptureSource> chosenSource(const std::optional<QString>& displayId) {
    for (rtc::CaptureSource& source : rtc::captureSources(QSize())) {
        const bool display = source.target.kind == rtc::CaptureTarget::Kind::Display;
        if (displayId ? (source.id == *displayId || (display && source.target.displayId == *displayId))
                      : display) {
            return std::move(source);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<rtc::ConnectionRoute> DeskClient::route() const {
    return media_->route;
}

rtc::RemoteAudio* DeskClient::remoteAudio() const {
    return media_->remoteAudio;
}

int DeskClient::pendingCandidateCount() const {
    return static_cast<int>(media_->pendingCandidates.size());
}

bool DeskClient::screenMayBeShared() const {
    return (hasSession() && host()) || screenShareCount_ > 0;
}

bool DeskClient::hasLocalStream() const {
    return media_->screen != nullptr;
}

void DeskClient::setRelayOnly(bool value) {
    if (hasSession() && !pending()) {
        return;
    }
    identity_.relayOnly = value;
    if (endReason() == QLatin1String("relay_required")) {
        setHostNotice(QString());
        setEndReason({});
    }
    emit changed();
    setPreference(QStringLiteral("relayOnly"), value);
}

QCoro::Task<bool> DeskClient::captureLocal(std::optional<QString> displayId, bool audio) {
    const std::optional<rtc::CaptureSource> source = chosenSource(displayId);
    if (!source) {
        throw StateError(QStringLiteral("The chosen screen is not available"));
    }
    auto screen = std::make_unique<rtc::ScreenCapture>(source->target);
    screen->start();
    std::unique_ptr<rtc::SoundCapture> sound;
    if (audio && openSound) {
        try {
            sound = openSound();
            sound->start();
        } catch (const std::exception&) {
            sound.reset();
        }
    }
    media_->sessionId = sessionId();
    // A capture that ends by itself (the shared window closed, the display went away) ends the
    // session it was made for: the controller would otherwise look at a picture that no longer moves.
    QObject::connect(screen.get(), &rtc::ScreenCapture::ended, this, [this, id = sessionId()] {
        if (hasSession() && sessionId() == id) {
            end(QStringLiteral("host_capture_ended"));
        }
    });
    media_->screen = std::move(screen);
    media_->sound = std::move(sound);
    media_->captured = true;
    co_return media_->sound != nullptr;
}

void DeskClient::dropPendingCapture() {
    media_->screen.reset();
    media_->sound.reset();
    if (sessionRecord()) {
        sessionRecord()->granted.clear();
    }
    emit changed();
}

bool DeskClient::peerCurrent(const rtc::PeerConnection* connection, const QString& sessionId) const {
    return hasSession() && this->sessionId() == sessionId && media_->connection.get() == connection &&
           connection != nullptr;
}

void DeskClient::sendSignal(const QString& kind, const Json& payload) {
    send({{"type", "signal"},
          {"sessionId", sessionId().toStdString()},
          {"kind", kind.toStdString()},
          {"payload", payload}});
}

QCoro::Task<> DeskClient::startPeerConnection() {
    if (media_->connection || !hasSession()) {
        co_return;
    }
    const QString id = sessionId();
    QPointer<DeskClient> guard(this);
    const QString path =
        QStringLiteral("/v1/ice-servers?sessionId=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    auto asking = api("GET", path);
    const Json answer = co_await std::move(asking);
    if (!guard || !hasSession() || sessionId() != id || media_->connection) {
        co_return;
    }
    const Json* servers = json::member(answer, "iceServers");
    std::optional<rtc::PeerConfiguration> configuration;
    try {
        configuration = rtc::peerConfiguration(servers != nullptr ? *servers : Json(), identity_.relayOnly);
    } catch (const StateError&) {
        // Relay-only is chosen here, and the service offers no relay.
    }
    if (!configuration) {
        co_await end(QStringLiteral("relay_required"));
        co_return;
    }

    media_->connection = std::make_unique<rtc::PeerConnection>(*configuration);
    media_->sessionId = id;
    rtc::PeerConnection* connection = media_->connection.get();
    QObject::connect(
        connection, &rtc::PeerConnection::iceCandidate, this,
        [this, connection, id](const rtc::IceCandidate& candidate) {
            if (!peerCurrent(connection, id) || candidate.candidate.isEmpty()) {
                return;
            }
            Json payload = {{"candidate", candidate.candidate.toStdString()}};
            payload["sdpMid"] = candidate.sdpMid ? Json(candidate.sdpMid->toStdString()) : Json();
            payload["sdpMLineIndex"] = candidate.sdpMLineIndex ? Json(*candidate.sdpMLineIndex) : Json();
            sendSignal(QStringLiteral("candidate"), payload);
        });
    QObject::connect(connection, &rtc::PeerConnection::stateChanged, this,
                     [this, connection, id](rtc::PeerState state) {
                         if (peerCurrent(connection, id)) {
                             peerStateChanged(state);
                         }
                     });
    QObject::connect(connection, &rtc::PeerConnection::securityFailure, this,
                     [this, connection, id](const QString& why) {
                         if (peerCurrent(connection, id)) {
                             peerSecurityFailure(why);
                         }
                     });
    QObject::connect(connection, &rtc::PeerConnection::remoteVideo, this,
                     [this, connection, id](rtc::RemoteVideo* video) {
                         if (peerCurrent(connection, id)) {
                             onRemoteVideo(video);
                         }
                     });
    QObject::connect(connection, &rtc::PeerConnection::remoteAudio, this,
                     [this, connection, id](rtc::RemoteAudio* audio) {
                         if (peerCurrent(connection, id)) {
                             onRemoteAudio(audio);
                         }
                     });

    if (host()) {
        // An unattended session captures its screen only once the controller has signed in.
        if (!media_->screen && !sessionUnattended()) {
            throw StateError(QStringLiteral("Local capture approval is required"));
        }
        // Both senders exist before the offer arrives, so each answers its section send-only:
        // webrtcbin cannot turn a section answered inactive into a sending one later.
        media_->videoSender = connection->addVideoSender();
        media_->audioSender = connection->addAudioSender();
        if (media_->screen) {
            media_->videoSender->setSource(media_->screen.get());
            applyLocalAudio();
            videoRenderer_->setSource(media_->screen->frames());
        }
        QObject::connect(connection, &rtc::PeerConnection::dataChannel, this,
                         [this, connection, id](rtc::DataChannel* channel) {
                             if (peerCurrent(connection, id)) {
                                 bindChannel(channel);
                             } else {
                                 channel->close();
                             }
                         });
        co_return;
    }

    connection->addReceiveOnly(rtc::MediaKind::Video);
    connection->addReceiveOnly(rtc::MediaKind::Audio);
    bindChannel(connection->createDataChannel(QStringLiteral("corvane.control.v1")));
    bindChannel(connection->createDataChannel(QStringLiteral("corvane.files.v1")));
    auto creating = connection->createOffer();
    const rtc::SessionDescription offer = co_await std::move(creating);
    if (!guard || !peerCurrent(connection, id)) {
        co_return;
    }
    auto setting = connection->setLocalDescription(offer);
    co_await std::move(setting);
    if (!guard || !peerCurrent(connection, id)) {
        co_return;
    }
    sendSignal(QStringLiteral("offer"), {{"sdp", offer.sdp.toStdString()}, {"type", "offer"}});
    timers_->heartbeat.start(kHeartbeatMs);
}

QCoro::Task<> DeskClient::signal(Json message) {
    if (!hasSession() || pending() || textOf(message, "sessionId") != sessionId()) {
        co_return;
    }
    const QString kind = textOf(message, "kind");
    const Json* object = json::object(message, "payload");
    const Json payload = object != nullptr ? *object : Json::object();
    if (kind == QLatin1String("candidate")) {
        rtc::IceCandidate candidate;
        candidate.candidate = textOf(payload, "candidate");
        if (const auto mid = json::text(payload, "sdpMid", 64)) {
            candidate.sdpMid = QString::fromStdString(*mid);
        }
        if (const auto index = json::integer(payload, "sdpMLineIndex"); index && *index >= 0 && *index < 64) {
            candidate.sdpMLineIndex = static_cast<int>(*index);
        }
        if (!media_->remoteDescriptionSet || !media_->connection) {
            if (media_->pendingCandidates.size() < kMaxPendingCandidates) {
                media_->pendingCandidates.push_back(candidate);
            }
            co_return;
        }
        try {
            media_->connection->addIceCandidate(candidate);
        } catch (const std::exception&) {
            if (!peer_.connected) {
                throw;
            }
        }
        co_return;
    }
    if (!media_->connection) {
        throw StateError(QStringLiteral("Session is not ready"));
    }
    const bool hosting = host();
    if (kind != (hosting ? QLatin1String("offer") : QLatin1String("answer"))) {
        co_return;
    }
    if (media_->remoteDescriptionSet) {
        co_await tampered();
        co_return;
    }
    const QString id = sessionId();
    rtc::PeerConnection* connection = media_->connection.get();
    QPointer<DeskClient> guard(this);
    rtc::SessionDescription remote;
    remote.type = hosting ? rtc::SessionDescription::Type::Offer : rtc::SessionDescription::Type::Answer;
    remote.sdp = descriptionText(payload);
    auto applying = connection->setRemoteDescription(remote);
    co_await std::move(applying);
    if (!guard || !peerCurrent(connection, id)) {
        co_return;
    }
    media_->remoteDescriptionSet = true;
    const std::vector<rtc::IceCandidate> waiting = std::exchange(media_->pendingCandidates, {});
    for (const rtc::IceCandidate& candidate : waiting) {
        connection->addIceCandidate(candidate);
    }
    if (!hosting) {
        co_return;
    }
    auto creating = connection->createAnswer();
    const rtc::SessionDescription answer = co_await std::move(creating);
    if (!guard || !peerCurrent(connection, id)) {
        co_return;
    }
    auto setting = connection->setLocalDescription(answer);
    co_await std::move(setting);
    if (!guard || !peerCurrent(connection, id)) {
        co_return;
    }
    sendSignal(QStringLiteral("answer"), {{"sdp", answer.sdp.toStdString()}, {"type", "answer"}});
}

void DeskClient::peerStateChanged(rtc::PeerState state) {
    if (!hasSession()) {
        return;
    }
    switch (state) {
        case rtc::PeerState::Disconnected:
            if (!peer_.interruptTimer.isActive()) {
                timers_->interruptSessionId = sessionId();
                peer_.interruptTimer.start(kInterruptMs);
                link_.display = kInterrupted;
                emit changed();
            }
            return;
        case rtc::PeerState::Failed:
            peer_.interruptTimer.stop();
            end(QStringLiteral("connection_lost"));
            return;
        case rtc::PeerState::Connected:
            break;
        default:
            return;
    }
    const bool first = !peer_.connected;
    onPeerConnected();
    if (!first || !peer_.connected || !media_->connection) {
        return;
    }
    refreshRoute(media_->connection.get());
    timers_->route.start(kRouteMs);
}

void DeskClient::peerSecurityFailure(const QString& why) {
    cutOffPeer();
    error_ = QStringLiteral("The connection could not be verified: %1").arg(why);
    EndOptions options;
    options.display =
        QStringLiteral("The connection could not be verified; the session was ended for safety");
    end(host() ? QStringLiteral("host_stopped") : QStringLiteral("controller_stopped"), options);
}

QCoro::Task<> DeskClient::refreshRoute(rtc::PeerConnection* connection) {
    QPointer<DeskClient> guard(this);
    std::optional<rtc::ConnectionRoute> route;
    try {
        auto reading = connection->stats();
        const rtc::StatsReports reports = co_await std::move(reading);
        route = rtc::selectedRoute(reports);
    } catch (const std::exception&) {
        co_return;  // the route stays as it was
    }
    if (!guard || media_->connection.get() != connection || !route) {
        co_return;
    }
    if (media_->route && media_->route->toString() == route->toString()) {
        co_return;
    }
    media_->route = route;
    std::printf("Corvane connection route: %s\n", route->toString().toLocal8Bit().constData());
    std::fflush(stdout);
    emit changed();
}

void DeskClient::onRemoteVideo(rtc::RemoteVideo* video) {
    videoRenderer_->setSource(video->frames());
    emit changed();
}

void DeskClient::onRemoteAudio(rtc::RemoteAudio* audio) {
    media_->remoteAudio = audio;
    applyRemoteAudio();
    emit changed();
}

void DeskClient::stopSharing() {
    if (rtc::VideoSender* sender = std::exchange(media_->videoSender, nullptr)) {
        sender->setSource(nullptr);
    }
    if (rtc::AudioSender* sender = std::exchange(media_->audioSender, nullptr)) {
        sender->setSource(nullptr);
    }
    if (media_->screen || media_->sound) {
        videoRenderer_->setSource(nullptr);  // the host's preview of its own capture
        media_->screen.reset();
        media_->sound.reset();
    }
}

// Runs before anything else may: every step here takes effect at once, none waits.
void DeskClient::cutOffPeer() {
    stopSharing();
    inputSessionEnded();
    for (rtc::DataChannel* channel : {media_->controlChannel.data(), media_->filesChannel.data()}) {
        if (channel != nullptr) {
            QObject::disconnect(channel, nullptr, this, nullptr);
        }
    }
    media_->controlChannel = nullptr;
    media_->filesChannel = nullptr;
    if (media_->connection) {
        media_->connection->close();  // stops the engine; the end disposes of the connection
    }
}

void DeskClient::releasePeer(const QString& endedId) {
    liveSessionEnded();
    timers_->route.stop();
    timers_->heartbeat.stop();
    const bool sharedScreen = media_->captured;
    std::unique_ptr<SessionMedia> ended = std::exchange(media_, std::make_unique<SessionMedia>());
    for (const QPointer<PendingAnswer>& waiting : std::as_const(ended->renegotiations)) {
        if (waiting) {
            waiting->fail(QStringLiteral("The session ended"));
        }
    }
    if (ended->errorSessionId == endedId) {
        error_.clear();
    }
    videoRenderer_->setSource(nullptr);
    if (ended->connection) {
        ended->connection->disconnect(this);
    }
    if (sharedScreen) {
        // The screen counts as shared until its capture is really let go.
        ++screenShareCount_;
        QTimer::singleShot(1000, this, [this] {
            --screenShareCount_;
            emit changed();
        });
    }
    QPointer<DeskClient> self(this);
    closeSessionMedia(std::move(ended), [self](std::exception_ptr failure) {
        if (self) {
            self->error_ = cleanupErrorLine(failure);
            emit self->changed();
        }
    });
}

}  // namespace corvane
