#pragma once
// One signalling WebSocket, from upgrade to close. It limits frame sizes and the frame rate (text,
// binary, continuation and ping frames all count; past the allowance the socket is closed with 1008
// "Too many messages"), holds outgoing frames back when answers are being delayed (keeping their
// order), and reports what the desk sent and when the socket is gone.
#include <QElapsedTimer>
#include <QObject>
#include <QWebSocket>
#include <deque>
#include <memory>
#include <string>

#include "config/faults.h"
#include "config/service_config.h"
#include "corvane/json/strict.h"
#include "http/guarded_socket.h"
#include "util/token_bucket.h"

namespace corvane::service {

class SignalingConnection : public QObject {
    Q_OBJECT
public:
    // under, when known, is the TCP socket beneath, which reports the pings it answered.
    SignalingConnection(QWebSocket* socket, GuardedSocket* under, qint64 nowMs, const Limits& limits,
                        const Faults& faults);
    ~SignalingConnection() override;

    void send(const corvane::json::Json& message);
    // Closes with a close frame; mayHold tells whether the desk may keep its sessions through it.
    void close(int code, const QString& reason, bool mayHold);
    // Drops the connection without a close frame, as a network failure would.
    void abort();

    std::string deviceId;
    bool authenticated = false;
    bool resumeOffered = false;  // the desk can hold sessions, and the service offers a grace
    bool mayHold = true;
    bool silenced = false;  // a fault: frames to the desk are dropped, the socket stays open
    qint64 openedAtMs;
    qint64 lastFrameAtMs;

signals:
    void frame(SignalingConnection* connection, const QString& text);
    void gone(SignalingConnection* connection);

private:
    void releaseDue();
    // Counts count frames against the allowance; false (and the socket closing) past it.
    bool countFrames(int count);
    void reportGone();

    std::unique_ptr<QWebSocket> socket_;
    const Faults& faults_;
    TokenBucket allowance_;
    QElapsedTimer monotonic_;
    std::deque<std::pair<qint64, QString>> held_;  // (release time, frame)
    bool closing_ = false;
    bool gone_ = false;
};

}  // namespace corvane::service
