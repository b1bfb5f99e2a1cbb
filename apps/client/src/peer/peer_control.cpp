// The control channel: binding the session's channels, admitting control messages and handing
// each to its feature, sending them, and the messages of the connection itself (features,
// heartbeats, hello, recording, media offers and answers).
#include <QDebug>
#include <algorithm>

#include "core/errors.h"
#include "corvane/json/strict.h"
#include "inactivity/inactivity_tracker.h"
#include "locale/language.h"
#include "peer/peer_session.h"
#include "peer/session_media.h"
#include "rtc/data_channel.h"
#include "session/control_messages.h"
#include "session/session_record.h"
#include "unattended/admission.h"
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

void PeerSession::bindChannel(rtc::DataChannel* channel) {
    const QString id = port_.hasSession() ? port_.sessionId() : QString();
    const QString label = channel->label();
    const auto lost = [this, id](const QString& display) {
        if (!id.isEmpty() && port_.hasSession() && port_.sessionId() == id) {
            port_.end(QStringLiteral("connection_lost"), display);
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
        const auto opened = [this, id] { port_.host() ? port_.hostControlOpened(id) : onControlOpen(id); };
        if (channel->isOpen()) {
            opened();
        } else {
            QObject::connect(channel, &rtc::DataChannel::opened, this, opened);
        }
    } else if (label == kFilesLabel) {
        media_->filesChannel = channel;
        port_.filesChannel(channel, id);
    } else {
        channel->close();
    }
}

void PeerSession::onControlOpen(const QString& sessionId) {
    if (sessionId.isEmpty() || !port_.hasSession() || port_.sessionId() != sessionId ||
        media_->controlOpened) {
        return;
    }
    media_->controlOpened = true;
    if (!port_.host() && port_.hasDeviceKey()) {
        sendControl({{"v", 1}, {"type", "hello"}, {"methods", {"device-key"}}});
    }
    announce();
}

void PeerSession::controlFrame(const QString& text, const QString& sessionId) {
    if (sessionId.isEmpty() || !port_.hasSession() || port_.sessionId() != sessionId) {
        return;
    }
    std::optional<Json> message = decodeControlText(text);
    if (message) {
        receiveControl(std::move(*message), sessionId);
    }
}

QCoro::Task<> PeerSession::receiveControl(Json message, QString sessionId) {
    if (!port_.hasSession() || port_.sessionId() != sessionId) {
        co_return;
    }
    if (json::number(message, "v") != 1.0) {
        co_return;
    }
    const Json* typeValue = json::member(message, "type");
    if (typeValue == nullptr) {
        co_return;
    }
    QPointer<PeerSession> guard(this);
    std::exception_ptr failure;
    QString answering;
    try {
        if (!typeValue->is_string()) {
            throw FormatError(QStringLiteral("The message type is not a text"));
        }
        const QString type = QString::fromStdString(typeValue->get<std::string>());
        const std::optional<ControlReceiver> receiver = controlReceiver(type);
        const bool hosting = port_.host();
        if (!receiver || (*receiver == ControlReceiver::Host && !hosting) ||
            (*receiver == ControlReceiver::Controller && hosting)) {
            co_return;
        }
        // Before an unattended controller has signed in, the host reads nothing but its answers.
        if (hosting && port_.unattended() && !port_.hostAuthorized() && !unattended::preAuthAdmits(type)) {
            co_return;
        }
        // A request that makes this side answer is answered one at a time and at its pace.
        if (!media_->answers.admit(type, port_.now())) {
            co_return;
        }
        answering = type;
        auto handling = dispatchControl(message, type);
        co_await std::move(handling);
    } catch (...) {
        failure = std::current_exception();
    }
    // The limiter belongs to the session: a later session has its own.
    if (!answering.isEmpty() && guard && port_.hasSession() && port_.sessionId() == sessionId) {
        media_->answers.finished(answering);
    }
    if (failure && guard) {
        messageUnusable(sessionId, failure);
    }
}

void PeerSession::messageUnusable(const QString& sessionId, const std::exception_ptr& failure) {
    if (!port_.hasSession() || port_.sessionId() != sessionId) {
        return;
    }
    port_.setError(QStringLiteral("A message from your partner could not be used: ") + userMessage(failure));
    media_->errorSessionId = sessionId;
    port_.changed();
}

// The messages of the connection itself are handled here; every other goes to its feature.
QCoro::Task<> PeerSession::dispatchControl(const Json& message, const QString& type) {
    if (type == QLatin1String("hello")) {
        const Json* methods = json::member(message, "methods");
        media_->enrolPossible =
            methods != nullptr && methods->is_array() &&
            std::find(methods->begin(), methods->end(), Json("device-key")) != methods->end();
        port_.changed();
    } else if (type == QLatin1String("recording")) {
        receiveRecording(message);
    } else if (type == QLatin1String("features")) {
        receiveFeatures(message);
    } else if (type == QLatin1String("media.offer")) {
        if (validMediaOffer(message)) {
            auto answering = receiveMediaOffer(message);
            co_await std::move(answering);
        }
    } else if (type == QLatin1String("media.answer")) {
        if (validMediaAnswer(message)) {
            receiveMediaAnswer(message);
        }
    } else {
        if (type == QLatin1String("heartbeat")) {
            if (const auto seq = json::integer(message, "seq")) {
                media_->peerHeartbeatSeq = *seq;
            }
        }
        auto handling = port_.dispatch(message, type);
        co_await std::move(handling);
    }
}

bool PeerSession::sendControl(const Json& message) {
    if (const auto type = json::text(message, "type", 64);
        type && sentMessageIsActivity(QString::fromStdString(*type))) {
        port_.activity();
    }
    if (const std::optional<bool> sent = port_.sendInstead(message)) {
        return *sent;
    }
    rtc::DataChannel* channel = media_->controlChannel.data();
    if (channel == nullptr || !channel->isOpen()) {
        return false;
    }
    return channel->sendText(
        QString::fromStdString(message.dump(-1, ' ', false, Json::error_handler_t::replace)));
}

void PeerSession::sendStop(const QString& reason, const std::optional<QString>& endedBy) {
    Json stop = {{"v", 1}, {"type", "stop"}, {"reason", reason.toStdString()}};
    if (endedBy) {
        if (const auto role = endedByRole(Json(endedBy->toStdString()))) {
            stop["endedBy"] = role->toStdString();
        }
    }
    sendControl(stop);
}

void PeerSession::announce() {
    if (!port_.hasSession()) {
        return;
    }
    media_->featuresAnnounced = true;
    if (port_.host()) {
        const auto [available, reason] = port_.soundAvailability();
        media_->featuresDigest = available;
        sendControl(featuresMessage(available, reason));
    } else {
        sendControl(featuresMessage(std::nullopt));
    }
}

void PeerSession::receiveFeatures(const Json& message) {
    std::optional<PeerFeatures> features = readFeatures(message);
    if (!features) {
        return;
    }
    media_->peerFeatures = std::move(*features);
    if (!media_->featuresAnnounced ||
        (port_.host() && media_->featuresDigest != port_.soundAvailability().first)) {
        announce();
    }
    port_.peerFeaturesArrived();
    port_.changed();
}

void PeerSession::receiveRecording(const Json& message) {
    const auto state = json::text(message, "state", 16);
    if (state != std::optional<std::string>("started") && state != std::optional<std::string>("stopped")) {
        return;
    }
    const bool started = *state == "started";
    media_->peerRecording = started;
    sendControl({{"v", 1}, {"type", "recording.seen"}, {"state", *state}});
    const QVariantMap name{{QStringLiteral("name"), port_.peerName()}};
    port_.notify(corvane::tr(started ? QStringLiteral("{name} is recording this session")
                                     : QStringLiteral("{name} stopped recording"),
                             name));
    port_.changed();
}

void PeerSession::controlHeartbeat() {
    if (!port_.hasSession() || port_.host() || interrupted()) {
        return;
    }
    sendControl({{"v", 1}, {"type", "heartbeat"}, {"seq", port_.nextControlSeq()}});
}

}  // namespace corvane
