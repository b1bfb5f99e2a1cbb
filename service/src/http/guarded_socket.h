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
//
// Once upgraded it also checks that every frame from the peer is masked, as a client's frames must
// be; Qt's WebSocket layer takes unmasked ones too. The first unmasked frame fails the connection:
// a close frame with 1002 (protocol error) goes out and the connection closes, before the WebSocket
// layer reads that frame. So the check must run before that layer's reader on every readyRead:
// the HTTP layer disconnects every signal of the socket when it hands it over, and the check is
// connected again at once, before the WebSocket layer connects its reader. What that layer leaves
// unread (a frame not yet whole) stays in the buffer; a second handler, connected after its
// reader, notes how much, so that the check looks at each byte once.
#include <QElapsedTimer>
#include <QTcpSocket>
#include <functional>

#include "config/service_config.h"
#include "http/connection_timeouts.h"
#include "http/frame_walker.h"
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

    // The WebSocket layer has taken the upgraded connection over (its reader is connected).
    void framesHandedOver();

    ConnectionPhase phase() const;
    qint64 lastHeardMs() const { return lastHeardMs_; }
    qint64 phaseStartMs() const { return phaseStartMs_; }

signals:
    // The WebSocket layer answered count pings from the peer.
    void pingsAnswered(int count);

protected:
    qint64 writeData(const char* data, qint64 size) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    void inspect();
    void lookAtFrames(QByteArrayView bytes);
    void checkFrames();
    void framesTaken();
    void failFrames();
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
    FrameWalker incoming_;
    qint64 seenInBuffer_ = 0;  // bytes at the end of the read buffer the frame check has looked at
    bool handedOver_ = false;
    bool unmasked_ = false;
    bool framesFailed_ = false;
};

}  // namespace corvane::service
