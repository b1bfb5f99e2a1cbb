#include "signaling/signaling_connection.h"

#include <QTimer>

namespace corvane::service {

SignalingConnection::SignalingConnection(QWebSocket* socket, GuardedSocket* under, qint64 nowMs,
                                         const Limits& limits, const Faults& faults)
    : openedAtMs(nowMs),
      lastFrameAtMs(nowMs),
      socket_(socket),
      faults_(faults),
      allowance_(limits.framesPerSecond, limits.frameBurst, 0) {
    monotonic_.start();
    socket_->setParent(nullptr);
    socket_->setMaxAllowedIncomingFrameSize(static_cast<quint64>(limits.maxFrameBytes));
    socket_->setMaxAllowedIncomingMessageSize(static_cast<quint64>(limits.maxFrameBytes));
    // Frames are counted as they arrive, before a message is put together from them.
    connect(socket_.get(), &QWebSocket::textFrameReceived, this, [this] { countFrames(1); });
    connect(socket_.get(), &QWebSocket::binaryFrameReceived, this, [this] { countFrames(1); });
    if (under != nullptr) {
        // Queued: the pong is being written when this is reported, and closing writes too.
        connect(under, &GuardedSocket::pingsAnswered, this, &SignalingConnection::countFrames,
                Qt::QueuedConnection);
    }
    connect(socket_.get(), &QWebSocket::textMessageReceived, this, [this](const QString& text) {
        if (!closing_) {
            emit frame(this, text);
        }
    });
    connect(socket_.get(), &QWebSocket::binaryMessageReceived, this, [this](const QByteArray&) {
        if (!closing_) {
            send({{"type", "error"},
                  {"error", {{"code", "INVALID_REQUEST"}, {"message", "Frames must be text"}}}});
        }
    });
    connect(socket_.get(), &QWebSocket::disconnected, this, &SignalingConnection::reportGone);
    if (socket_->state() == QAbstractSocket::UnconnectedState) {
        QTimer::singleShot(0, this, &SignalingConnection::reportGone);
    }
}

SignalingConnection::~SignalingConnection() {
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

bool SignalingConnection::countFrames(int count) {
    bool allowed = true;
    for (int i = 0; i < count && allowed; ++i) {
        allowed = allowance_.take(monotonic_.elapsed());
    }
    if (!allowed) {
        close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Too many messages"), false);
    }
    return allowed;
}

void SignalingConnection::send(const corvane::json::Json& message) {
    if (closing_ || gone_ || silenced) {
        return;
    }
    const QString text = QString::fromStdString(message.dump());
    if (faults_.answerDelayMs <= 0 && held_.empty()) {
        socket_->sendTextMessage(text);
        return;
    }
    const qint64 now = monotonic_.elapsed();
    const qint64 releaseAt = std::max(now + faults_.answerDelayMs, held_.empty() ? 0 : held_.back().first);
    held_.emplace_back(releaseAt, text);
    QTimer::singleShot(static_cast<int>(releaseAt - now), this, &SignalingConnection::releaseDue);
}

void SignalingConnection::releaseDue() {
    const qint64 now = monotonic_.elapsed();
    while (!held_.empty() && held_.front().first <= now) {
        if (!closing_ && !gone_) {
            socket_->sendTextMessage(held_.front().second);
        }
        held_.pop_front();
    }
}

void SignalingConnection::close(int code, const QString& reason, bool hold) {
    if (closing_ || gone_) {
        return;
    }
    closing_ = true;
    mayHold = hold;
    held_.clear();
    socket_->close(static_cast<QWebSocketProtocol::CloseCode>(code), reason);
}

void SignalingConnection::abort() {
    if (gone_) {
        return;
    }
    closing_ = true;
    held_.clear();
    socket_->abort();
    reportGone();
}

void SignalingConnection::reportGone() {
    if (gone_) {
        return;
    }
    gone_ = true;
    closing_ = true;
    emit gone(this);
}

}  // namespace corvane::service
