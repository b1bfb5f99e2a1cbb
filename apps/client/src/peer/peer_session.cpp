// The session's peer connection: its start in either role, the signals that travel over the
// service, its state and route, and its release when the session ends.
#include <QDebug>
#include <QUrl>
#include <cstdio>
#include <utility>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "peer/peer_session.h"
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
#include "rtc/warm_video_encoder.h"
#include "session/close_resources.h"
#include "session/description_text.h"
#include "session/session_record.h"

namespace corvane {

namespace {

constexpr int kInterruptMs = 10000;
constexpr int kRouteMs = 5000;
constexpr int kHeartbeatMs = 1000;
// How long the end of a session waits for its peer connection to stop: within the limit of every
// close action, so that the wait ends here.
constexpr std::chrono::milliseconds kConnectionStopWait = kCloseLimit - std::chrono::milliseconds(500);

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
    media->warmEncoder.reset();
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
            // After an outage the engine first tries to give the relay server back what it
            // allocated, and waits for answers that cannot come: it may take many seconds to stop.
            // It goes on stopping on a thread of its own and lets everything go when it gets
            // there, so a slow stop is nothing for the person to act on and is not reported.
            auto closing = media->connection->close(kConnectionStopWait);
            if (!co_await std::move(closing)) {
                qInfo()
                    << "The ended session's peer connection is still stopping; it finishes in the background";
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

PeerSession::PeerSession(PeerPort port, rtc::VideoRenderer* renderer, QObject* parent)
    : QObject(parent), port_(std::move(port)), renderer_(renderer), media_(std::make_unique<SessionMedia>()) {
    interruptTimer_.setSingleShot(true);
    QObject::connect(&interruptTimer_, &QTimer::timeout, this, [this] {
        if (port_.hasSession() && port_.sessionId() == interruptSessionId_) {
            port_.end(QStringLiteral("connection_lost"), std::nullopt);
        }
    });
    QObject::connect(&routeTimer_, &QTimer::timeout, this, [this] {
        if (media_->connection) {
            refreshRoute(media_->connection.get());
        }
    });
    QObject::connect(&heartbeatTimer_, &QTimer::timeout, this, &PeerSession::controlHeartbeat);
}

PeerSession::~PeerSession() = default;

bool PeerSession::screenMayBeShared() const {
    return (port_.hasSession() && port_.host()) || screenShareCount_ > 0;
}

QCoro::Task<bool> PeerSession::capture(std::optional<QString> displayId, bool audio) {
    const std::optional<rtc::CaptureSource> source = chosenSource(displayId);
    if (!source) {
        throw StateError(QStringLiteral("The chosen screen is not available"));
    }
    auto screen = std::make_unique<rtc::ScreenCapture>(source->target);
    screen->start();
    std::unique_ptr<rtc::SoundCapture> sound;
    if (audio) {
        try {
            sound = port_.openSound();
            if (sound) {
                sound->start();
            }
        } catch (const std::exception&) {
            sound.reset();
        }
    }
    media_->sessionId = port_.sessionId();
    // A capture that ends by itself (the shared window closed, the display went away) ends the
    // session it was made for: the controller would otherwise look at a picture that no longer moves.
    QObject::connect(screen.get(), &rtc::ScreenCapture::ended, this, [this, id = port_.sessionId()] {
        if (port_.hasSession() && port_.sessionId() == id) {
            port_.end(QStringLiteral("host_capture_ended"), std::nullopt);
        }
    });
    media_->screen = std::move(screen);
    media_->sound = std::move(sound);
    media_->captured = true;
    co_return media_->sound != nullptr;
}

void PeerSession::prepareToShare() {
    if (!port_.hasSession() || !port_.host() || media_->warmEncoder || media_->connection) {
        return;
    }
    const std::optional<rtc::CaptureSource> screen = chosenSource(std::nullopt);
    if (!screen || !screen->target.region.isValid()) {
        return;
    }
    try {
        media_->warmEncoder = std::make_unique<rtc::WarmVideoEncoder>(
            screen->target.region.size(), rtc::ScreenCaptureOptions().framesPerSecond);
    } catch (const std::exception&) {
        // The sender sets its encoder up itself then.
    }
}

void PeerSession::dropCapture() {
    media_->screen.reset();
    media_->sound.reset();
}

bool PeerSession::current(const rtc::PeerConnection* connection, const QString& sessionId) const {
    return port_.hasSession() && port_.sessionId() == sessionId && media_->connection.get() == connection &&
           connection != nullptr;
}

void PeerSession::sendSignal(const QString& kind, const Json& payload) {
    port_.send({{"type", "signal"},
                {"sessionId", port_.sessionId().toStdString()},
                {"kind", kind.toStdString()},
                {"payload", payload}});
}

QCoro::Task<> PeerSession::start() {
    if (media_->connection || !port_.hasSession()) {
        co_return;
    }
    const QString id = port_.sessionId();
    QPointer<PeerSession> guard(this);
    const QString path =
        QStringLiteral("/v1/ice-servers?sessionId=") + QString::fromLatin1(QUrl::toPercentEncoding(id));
    auto asking = port_.get(path);
    const Json answer = co_await std::move(asking);
    if (!guard || !port_.hasSession() || port_.sessionId() != id || media_->connection) {
        co_return;
    }
    const Json* servers = json::member(answer, "iceServers");
    std::optional<rtc::PeerConfiguration> configuration;
    try {
        configuration = rtc::peerConfiguration(servers != nullptr ? *servers : Json(), port_.relayOnly());
    } catch (const StateError&) {
        // Relay-only is chosen here, and the service offers no relay.
    }
    if (!configuration) {
        co_await port_.end(QStringLiteral("relay_required"), std::nullopt);
        co_return;
    }

    media_->connection = std::make_unique<rtc::PeerConnection>(*configuration);
    media_->sessionId = id;
    rtc::PeerConnection* connection = media_->connection.get();
    QObject::connect(
        connection, &rtc::PeerConnection::iceCandidate, this,
        [this, connection, id](const rtc::IceCandidate& candidate) {
            if (!current(connection, id) || candidate.candidate.isEmpty()) {
                return;
            }
            Json payload = {{"candidate", candidate.candidate.toStdString()}};
            payload["sdpMid"] = candidate.sdpMid ? Json(candidate.sdpMid->toStdString()) : Json();
            payload["sdpMLineIndex"] = candidate.sdpMLineIndex ? Json(*candidate.sdpMLineIndex) : Json();
            sendSignal(QStringLiteral("candidate"), payload);
        });
    QObject::connect(connection, &rtc::PeerConnection::stateChanged, this,
                     [this, connection, id](rtc::PeerState state) {
                         if (current(connection, id)) {
                             stateChanged(state);
                         }
                     });
    QObject::connect(connection, &rtc::PeerConnection::securityFailure, this,
                     [this, connection, id](const QString& why) {
                         if (current(connection, id)) {
                             securityFailure(why);
                         }
                     });
    QObject::connect(connection, &rtc::PeerConnection::remoteVideo, this,
                     [this, connection, id](rtc::RemoteVideo* video) {
                         if (current(connection, id)) {
                             onRemoteVideo(video);
                         }
                     });
    QObject::connect(connection, &rtc::PeerConnection::remoteAudio, this,
                     [this, connection, id](rtc::RemoteAudio* audio) {
                         if (current(connection, id)) {
                             onRemoteAudio(audio);
                         }
                     });

    if (port_.host()) {
        // An unattended session captures its screen only once the controller has signed in.
        if (!media_->screen && !port_.unattended()) {
            throw StateError(QStringLiteral("Local capture approval is required"));
        }
        // Both senders exist before the offer arrives, so each answers its section send-only:
        // webrtcbin cannot turn a section answered inactive into a sending one later.
        media_->videoSender = connection->addVideoSender(std::move(media_->warmEncoder));
        media_->audioSender = connection->addAudioSender();
        if (media_->screen) {
            media_->videoSender->setSource(media_->screen.get());
            applyLocalAudio();
            renderer_->setSource(media_->screen->frames());
        }
        QObject::connect(connection, &rtc::PeerConnection::dataChannel, this,
                         [this, connection, id](rtc::DataChannel* channel) {
                             if (current(connection, id)) {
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
    if (!guard || !current(connection, id)) {
        co_return;
    }
    auto setting = connection->setLocalDescription(offer);
    co_await std::move(setting);
    if (!guard || !current(connection, id)) {
        co_return;
    }
    sendSignal(QStringLiteral("offer"), {{"sdp", offer.sdp.toStdString()}, {"type", "offer"}});
    heartbeatTimer_.start(kHeartbeatMs);
}

QCoro::Task<> PeerSession::signal(Json message) {
    if (!port_.hasSession() || port_.pending() || textOf(message, "sessionId") != port_.sessionId()) {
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
            if (!connected_) {
                throw;
            }
        }
        co_return;
    }
    if (!media_->connection) {
        throw StateError(QStringLiteral("Session is not ready"));
    }
    const bool hosting = port_.host();
    if (kind != (hosting ? QLatin1String("offer") : QLatin1String("answer"))) {
        co_return;
    }
    if (media_->remoteDescriptionSet) {
        co_await port_.tampered();
        co_return;
    }
    const QString id = port_.sessionId();
    rtc::PeerConnection* connection = media_->connection.get();
    QPointer<PeerSession> guard(this);
    rtc::SessionDescription remote;
    remote.type = hosting ? rtc::SessionDescription::Type::Offer : rtc::SessionDescription::Type::Answer;
    remote.sdp = descriptionText(payload);
    auto applying = connection->setRemoteDescription(remote);
    co_await std::move(applying);
    if (!guard || !current(connection, id)) {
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
    if (!guard || !current(connection, id)) {
        co_return;
    }
    auto setting = connection->setLocalDescription(answer);
    co_await std::move(setting);
    if (!guard || !current(connection, id)) {
        co_return;
    }
    sendSignal(QStringLiteral("answer"), {{"sdp", answer.sdp.toStdString()}, {"type", "answer"}});
}

void PeerSession::stateChanged(rtc::PeerState state) {
    if (!port_.hasSession()) {
        return;
    }
    switch (state) {
        case rtc::PeerState::Disconnected:
            if (!interruptTimer_.isActive()) {
                interruptSessionId_ = port_.sessionId();
                interruptTimer_.start(kInterruptMs);
                port_.showStatus(kInterrupted);
                port_.changed();
            }
            return;
        case rtc::PeerState::Failed:
            interruptTimer_.stop();
            port_.end(QStringLiteral("connection_lost"), std::nullopt);
            return;
        case rtc::PeerState::Connected:
            break;
        default:
            return;
    }
    const bool first = !connected_;
    port_.connected();
    if (!first || !connected_ || !media_->connection) {
        return;
    }
    refreshRoute(media_->connection.get());
    routeTimer_.start(kRouteMs);
}

void PeerSession::securityFailure(const QString& why) {
    cutOff();
    port_.setError(QStringLiteral("The connection could not be verified: %1").arg(why));
    port_.end(port_.host() ? QStringLiteral("host_stopped") : QStringLiteral("controller_stopped"),
              QStringLiteral("The connection could not be verified; the session was ended for safety"));
}

QCoro::Task<> PeerSession::refreshRoute(rtc::PeerConnection* connection) {
    QPointer<PeerSession> guard(this);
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
    port_.changed();
}

void PeerSession::onRemoteVideo(rtc::RemoteVideo* video) {
    renderer_->setSource(video->frames());
    port_.changed();
}

void PeerSession::onRemoteAudio(rtc::RemoteAudio* audio) {
    media_->remoteAudio = audio;
    applyRemoteAudio();
    port_.changed();
}

void PeerSession::setRelayOnly(bool value) {
    if (port_.hasSession() && !port_.pending()) {
        return;
    }
    port_.keepRelayOnly(value);
    if (port_.endReason() == QLatin1String("relay_required")) {
        port_.forgetEndReason();
    }
    port_.changed();
}

void PeerSession::stopSharing() {
    if (rtc::VideoSender* sender = std::exchange(media_->videoSender, nullptr)) {
        sender->setSource(nullptr);
    }
    if (rtc::AudioSender* sender = std::exchange(media_->audioSender, nullptr)) {
        sender->setSource(nullptr);
    }
    if (media_->screen || media_->sound) {
        renderer_->setSource(nullptr);  // the host's preview of its own capture
        media_->screen.reset();
        media_->sound.reset();
    }
}

// Runs before anything else may: every step here takes effect at once, none waits.
void PeerSession::cutOff() {
    stopSharing();
    port_.inputEnded();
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

void PeerSession::release(const QString& endedId) {
    port_.liveEnded();
    routeTimer_.stop();
    heartbeatTimer_.stop();
    const bool sharedScreen = media_->captured;
    std::unique_ptr<SessionMedia> ended = std::exchange(media_, std::make_unique<SessionMedia>());
    for (const QPointer<PendingAnswer>& waiting : std::as_const(ended->renegotiations)) {
        if (waiting) {
            waiting->fail(QStringLiteral("The session ended"));
        }
    }
    if (ended->errorSessionId == endedId) {
        port_.clearError();
    }
    renderer_->setSource(nullptr);
    if (ended->connection) {
        ended->connection->disconnect(this);
    }
    if (sharedScreen) {
        // The screen counts as shared until its capture is really let go.
        ++screenShareCount_;
        QTimer::singleShot(1000, this, [this] {
            --screenShareCount_;
            port_.changed();
        });
    }
    QPointer<PeerSession> self(this);
    closeSessionMedia(std::move(ended), [self](std::exception_ptr failure) {
        if (self) {
            self->port_.setError(cleanupErrorLine(failure));
            self->port_.changed();
        }
    });
}

}  // namespace corvane
