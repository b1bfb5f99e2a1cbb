#pragma once
// A TCP connection as the HTTP server and the WebSocket layer see it, with the service's limits
// applied to the bytes before they reach either. Qt's HTTP server reads a whole request (head and
// body) into memory before handing it over, so the limits cannot wait for it: this socket's own
// readyRead handler runs first, looks at the newly arrived bytes without taking them, and refuses
// a request that breaks a limit (answering 400/411/413/414/431 and closing) before the server
// reads on. A small read buffer keeps what one wake-up can take in bounded.
//
// On the way out it caps the bytes waiting to be sent (a peer that stops reading is cut off) and,
// once upgraded, counts the pongs the WebSocket layer writes: that layer answers pings by itself
// and tells no one, so each pong stands for a ping the peer sent.
#include <QElapsedTimer>
#include <QTcpSocket>
#include <functional>

#include "config/service_config.h"
#include "http/connection_timeouts.h"
#include "http/outgoing_frames.h"
#include "http/request_scanner.h"

namespace corvane::service {

class GuardedSocket : public QTcpSocket {
    Q_OBJECT
public:
    GuardedSocket(const Limits& limits, const QElapsedTimer& monotonic, QObject* parent = nullptr);
    ~GuardedSocket() override;

    // Told when the connection asks to become a WebSocket (it is HTTP no more), and when this socket
    // is destroyed. Plain callbacks: the HTTP and WebSocket layers disconnect every signal of a
    // socket they take over.
    void watch(std::function<void(GuardedSocket*)> upgrading, std::function<void(GuardedSocket*)> gone);

    ConnectionPhase phase() const;
    qint64 lastHeardMs() const { return lastHeardMs_; }
    qint64 phaseStartMs() const { return phaseStartMs_; }

signals:
    // The WebSocket layer answered count pings from the peer.
    void pingsAnswered(int count);

protected:
    qint64 writeData(const char* data, qint64 size) override;

private:
    void inspect();
    void refuse(ScanVerdict verdict);
    void discard();

    const Limits& limits_;
    const QElapsedTimer& monotonic_;
    RequestScanner scanner_;
    OutgoingFrames outgoing_;
    qint64 lastHeardMs_;
    qint64 phaseStartMs_;
    std::function<void(GuardedSocket*)> upgrading_;
    std::function<void(GuardedSocket*)> gone_;
    bool refused_ = false;
    qint64 drainLeft_ = 0;
    bool halfClosed_ = false;  // bytes of a refused request still taken (and dropped) before closing
    bool overfull_ = false;
};

}  // namespace corvane::service
