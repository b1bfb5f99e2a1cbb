// The control channel: binding the session's channels, admitting and dispatching control
// messages, sending them, and the messages no other feature owns (features, heartbeats, stop,
// hello, recording).
#include <QDebug>
#include <algorithm>

#include "corvane/json/strict.h"
#include "desk/desk_client.h"
#include "files/file_transfer.h"
#include "files/files_link.h"
#include "inactivity/inactivity_tracker.h"
#include "locale/language.h"
#include "peer/session_media.h"
#include "quality/quality_loop.h"
#include "rtc/data_channel.h"
#include "session/control_messages.h"
#include "unattended/admission.h"
#include "unattended/unattended_access.h"
#include "window/window_minimize.h"
#include "wire/end_reasons.h"
#include "wire/user_message.h"

namespace corvane {

namespace {

const QString kControlLabel = QStringLiteral("corvane.control.v1");
const QString kFilesLabel = QStringLiteral("corvane.files.v1");

// What the control channel holds for the partner at most: thousands of ordinary messages, some
// sixty clipboard answers. A message beyond it is not sent.
constexpr quint64 kControlCeiling = 1024 * 1024;

const QString kPartnerStalled =
    QStringLiteral("Your partner's device stopped reading this session's messages, so the session was ended");

QString channelFailed(const QString& why) {
    return QStringLiteral(
               "This session's messages could no longer be received (%1), so the session was ended")
        .arg(why);
}

}  // namespace

const PeerFeatures& DeskClient::peerFeatures() const {
    return media_->peerFeatures;
}

bool DeskClient::featuresAnnounced() const {
    return media_->featuresAnnounced;
}

bool DeskClient::enrolPossible() const {
    return media_->enrolPossible;
}

bool DeskClient::peerRecording() const {
    return media_->peerRecording;
}

std::optional<qint64> DeskClient::peerHeartbeatSeq() const {
    return media_->peerHeartbeatSeq;
}

rtc::DataChannel* DeskClient::controlChannel() const {
    return media_->controlChannel.data();
}

void DeskClient::bindChannel(rtc::DataChannel* channel) {
    const QString id = hasSession() ? sessionId() : QString();
    const QString label = channel->label();
    const auto lost = [this, id](const QString& display) {
        if (!id.isEmpty() && hasSession() && sessionId() == id) {
            EndOptions options;
            options.display = display;
            end(QStringLiteral("connection_lost"), options);
        }
    };
    // A partner that stops reading while we have answers for it: nothing more can reach it.
    QObject::connect(channel, &rtc::DataChannel::stalled, this, [lost] { lost(kPartnerStalled); });
    // A channel that failed, or dropped what its partner sent faster than we take it in, no longer
    // carries the partner's messages whole.
    QObject::connect(channel, &rtc::DataChannel::failed, this, [lost](const QString& why) {
        qWarning() << "A data channel failed:" << why;
        lost(channelFailed(why));
    });
    if (label == kControlLabel) {
        media_->controlChannel = channel;
        channel->setCeiling(kControlCeiling);
        QObject::connect(channel, &rtc::DataChannel::textReceived, this,
                         [this, id](const QString& text) { controlFrame(text, id); });
        // The controller announces itself when the channel opens; the host challenges an unattended
        // controller then.
        const auto opened = [this, id] { host() ? startHostSignIn(id) : onControlOpen(id); };
        if (channel->isOpen()) {
            opened();
        } else {
            QObject::connect(channel, &rtc::DataChannel::opened, this, opened);
        }
    } else if (label == kFilesLabel) {
        media_->filesChannel = channel;
        files_->attach(new files::ChannelLink(channel, channel), id);
    } else {
        channel->close();
    }
}

void DeskClient::onControlOpen(const QString& sessionId) {
    if (sessionId.isEmpty() || !hasSession() || this->sessionId() != sessionId || media_->controlOpened) {
        return;
    }
    media_->controlOpened = true;
    if (!host() && deviceIdentity() != nullptr) {
        sendControl({{"v", 1}, {"type", "hello"}, {"methods", {"device-key"}}});
    }
    announce();
}

void DeskClient::controlFrame(const QString& text, const QString& sessionId) {
    if (sessionId.isEmpty() || !hasSession() || this->sessionId() != sessionId) {
        return;
    }
    std::optional<Json> message = decodeControlText(text);
    if (message) {
        receiveControl(std::move(*message), sessionId);
    }
}

QCoro::Task<> DeskClient::receiveControl(Json message, QString sessionId) {
    if (!hasSession() || this->sessionId() != sessionId) {
        co_return;
    }
    if (json::number(message, "v") != 1.0) {
        co_return;
    }
    const Json* typeValue = json::member(message, "type");
    if (typeValue == nullptr) {
        co_return;
    }
    QPointer<DeskClient> guard(this);
    std::exception_ptr failure;
    QString answering;
    try {
        if (!typeValue->is_string()) {
            throw FormatError(QStringLiteral("The message type is not a text"));
        }
        const QString type = QString::fromStdString(typeValue->get<std::string>());
        const std::optional<ControlReceiver> receiver = controlReceiver(type);
        const bool hosting = host();
        if (!receiver || (*receiver == ControlReceiver::Host && !hosting) ||
            (*receiver == ControlReceiver::Controller && hosting)) {
            co_return;
        }
        // Before an unattended controller has signed in, the host reads nothing but its answers.
        if (hosting && sessionUnattended() && !hostAuthorized() && !unattended::preAuthAdmits(type)) {
            co_return;
        }
        // A request that makes this side answer is answered one at a time and at its pace.
        if (!media_->answers.admit(type, now())) {
            co_return;
        }
        answering = type;
        auto handling = dispatchControl(message, type);
        co_await std::move(handling);
    } catch (...) {
        failure = std::current_exception();
    }
    // The limiter belongs to the session: a later session has its own.
    if (!answering.isEmpty() && guard && hasSession() && this->sessionId() == sessionId) {
        media_->answers.finished(answering);
    }
    if (!failure || !guard || !hasSession() || this->sessionId() != sessionId) {
        co_return;
    }
    error_ = QStringLiteral("A message from your partner could not be used: ") + userMessage(failure);
    media_->errorSessionId = sessionId;
    emit changed();
}

QCoro::Task<> DeskClient::dispatchControl(const Json& message, const QString& type) {
    if (type == QLatin1String("hello")) {
        const Json* methods = json::member(message, "methods");
        media_->enrolPossible =
            methods != nullptr && methods->is_array() &&
            std::find(methods->begin(), methods->end(), Json("device-key")) != methods->end();
        emit changed();
    } else if (type == QLatin1String("recording")) {
        receiveRecording(message);
    } else if (type == QLatin1String("heartbeat")) {
        if (const auto seq = json::integer(message, "seq")) {
            media_->peerHeartbeatSeq = *seq;
        }
        auto forwarding = helperHeartbeat(sessionId());
        co_await std::move(forwarding);
    } else if (type == QLatin1String("input")) {
        auto admitting = remoteInput(message, sessionId());
        co_await std::move(admitting);
    } else if (type == QLatin1String("input.blocked")) {
        inputBlocked(message);
    } else if (type == QLatin1String("features")) {
        receiveFeatures(message);
    } else if (type == QLatin1String("stop")) {
        const Json* reason = json::member(message, "reason");
        const QString accepted = peerStopReason(reason != nullptr ? *reason : Json(), !host());
        EndOptions options;
        options.fromPeer = true;
        options.peerEndedBy = stopEnder(message, viewerRole());
        auto ending = end(accepted, options);
        co_await std::move(ending);
    } else if (type == QLatin1String("signaling")) {
        partnerSignaling(message);
    } else if (type == QLatin1String("media.offer")) {
        if (validMediaOffer(message)) {
            auto answering = receiveMediaOffer(message);
            co_await std::move(answering);
        }
    } else if (type == QLatin1String("media.answer")) {
        if (validMediaAnswer(message)) {
            receiveMediaAnswer(message);
        }
    } else if (type == QLatin1String("permission")) {
        receivePermissionHint(message);
    } else if (type == QLatin1String("auth.response")) {
        auto answering = hostAuthResponse(message, sessionId());
        co_await std::move(answering);
    } else if (type == QLatin1String("auth.code.response")) {
        auto checking = hostAuthCode(message, sessionId());
        co_await std::move(checking);
    } else if (type == QLatin1String("auth.unsupported")) {
        hostAuthUnsupported(message);
    } else if (type == QLatin1String("auth.challenge")) {
        auto answering = controllerChallenge(message);
        co_await std::move(answering);
    } else if (type == QLatin1String("auth.code")) {
        controllerCodeRequest(message);
    } else if (type == QLatin1String("auth.result")) {
        controllerResult(message);
    } else if (type == QLatin1String("window.minimize")) {
        minimize_->receiveRequest(message);
    } else if (type == QLatin1String("window.result")) {
        minimize_->receiveResult(message);
    } else {
        dispatchLiveControl(message, type);
    }
}

bool DeskClient::sendControl(const Json& message) {
    if (const auto type = json::text(message, "type", 64);
        type && sentMessageIsActivity(QString::fromStdString(*type))) {
        noteActivity();
    }
    if (controlSender) {
        return controlSender(message);
    }
    rtc::DataChannel* channel = media_->controlChannel.data();
    if (channel == nullptr || !channel->isOpen()) {
        return false;
    }
    return channel->sendText(
        QString::fromStdString(message.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

void DeskClient::sendStop(const QString& reason, const EndOptions& options) {
    Json stop = {{"v", 1}, {"type", "stop"}, {"reason", reason.toStdString()}};
    if (options.remote && options.endedBy) {
        if (const auto role = endedByRole(Json(options.endedBy->toStdString()))) {
            stop["endedBy"] = role->toStdString();
        }
    }
    sendControl(stop);
}

void DeskClient::announce() {
    if (!hasSession()) {
        return;
    }
    media_->featuresAnnounced = true;
    if (host()) {
        const auto [available, reason] = hostSoundAvailability();
        media_->featuresDigest = available;
        sendControl(featuresMessage(available, reason));
    } else {
        sendControl(featuresMessage(std::nullopt));
    }
}

void DeskClient::receiveFeatures(const Json& message) {
    std::optional<PeerFeatures> features = readFeatures(message);
    if (!features) {
        return;
    }
    media_->peerFeatures = std::move(*features);
    if (!media_->featuresAnnounced || (host() && media_->featuresDigest != hostSoundAvailability().first)) {
        announce();
    }
    quality().peerFeaturesArrived();
    emit changed();
}

void DeskClient::receiveRecording(const Json& message) {
    const auto state = json::text(message, "state", 16);
    if (state != std::optional<std::string>("started") && state != std::optional<std::string>("stopped")) {
        return;
    }
    const bool started = *state == "started";
    media_->peerRecording = started;
    sendControl({{"v", 1}, {"type", "recording.seen"}, {"state", *state}});
    const QVariantMap name{{QStringLiteral("name"), peerName()}};
    notify(corvane::tr(started ? QStringLiteral("{name} is recording this session")
                               : QStringLiteral("{name} stopped recording"),
                       name));
    emit changed();
}

void DeskClient::controlHeartbeat() {
    if (!hasSession() || host() || peerInterrupted()) {
        return;
    }
    sendControl({{"v", 1}, {"type", "heartbeat"}, {"seq", nextControlSeq()}});
}

}  // namespace corvane
