#include "http/guarded_socket.h"

#include <sys/socket.h>

#include <QMetaMethod>
#include <QMetaObject>
#include <limits>

#include "corvane/json/strict.h"

namespace corvane::service {

namespace {

// A refused body is read on (and dropped) up to this much, so that a client still sending it gets
// to read the answer instead of seeing the connection reset under its upload.
constexpr qint64 kMaxDrainBytes = 1024 * 1024;

constexpr int kProtocolError = 1002;
constexpr char kUnmaskedReason[] = "Frames from a client must be masked";

// Room for the largest request the limits allow, so a legal one never waits on a full buffer.
qint64 httpReadBuffer(const Limits& limits) {
    return limits.maxRequestLineBytes + limits.maxHeaderBytes + limits.maxBodyBytes + 16 * 1024;
}

struct HttpRefusal {
    const char* reason;
    const char* code;
    const char* message;
};

HttpRefusal httpRefusalFor(ScanVerdict verdict) {
    switch (verdict) {
        case ScanVerdict::LengthRequired:
            return {"Length Required", "LENGTH_REQUIRED", "The request body must have a declared length"};
        case ScanVerdict::BodyTooLarge:
            return {"Payload Too Large", "PAYLOAD_TOO_LARGE", "The request body is too large"};
        case ScanVerdict::RequestLineTooLong:
            return {"URI Too Long", "URI_TOO_LONG", "The request line is too long"};
        case ScanVerdict::HeadersTooLarge:
            return {"Request Header Fields Too Large", "HEADERS_TOO_LARGE",
                    "The request headers are too large"};
        case ScanVerdict::BadRequest:
        case ScanVerdict::Fine:
            break;
    }
    return {"Bad Request", "INVALID_REQUEST", "The request is malformed"};
}

}  // namespace

GuardedSocket::GuardedSocket(const Limits& limits, const QElapsedTimer& monotonic, QObject* parent)
    : QTcpSocket(parent),
      limits_(limits),
      monotonic_(monotonic),
      scanner_(
          {limits.maxRequestLineBytes, limits.maxHeaderBytes, limits.maxHeaderLines, limits.maxBodyBytes}),
      lastHeardMs_(monotonic.elapsed()),
      phaseStartMs_(lastHeardMs_) {
    setReadBufferSize(httpReadBuffer(limits));
    // Connected before anyone else can connect, so it sees new bytes before the HTTP server reads them.
    connect(this, &QIODevice::readyRead, this, &GuardedSocket::inspect);
}

GuardedSocket::~GuardedSocket() {
    if (gone_) {
        gone_(this);
    }
}

void GuardedSocket::watch(std::function<void(GuardedSocket*)> upgrading,
                          std::function<void(GuardedSocket*)> gone) {
    upgrading_ = std::move(upgrading);
    gone_ = std::move(gone);
}

ConnectionPhase GuardedSocket::phase() const {
    if (refused_) {
        return ConnectionPhase::Refused;
    }
    if (scanner_.upgraded()) {
        return ConnectionPhase::Upgraded;
    }
    return scanner_.midRequest() ? ConnectionPhase::MidRequest : ConnectionPhase::Idle;
}

void GuardedSocket::inspect() {
    if (refused_) {
        discard();
        return;
    }
    if (scanner_.upgraded()) {
        return;
    }
    // The HTTP server takes everything it is given, so what is available now is what just arrived.
    const QByteArray fresh = peek(bytesAvailable());
    if (fresh.isEmpty()) {
        return;
    }
    const qint64 now = monotonic_.elapsed();
    const bool wasMidRequest = scanner_.midRequest();
    lastHeardMs_ = now;
    const ScanVerdict verdict = scanner_.feed(fresh);
    if (verdict != ScanVerdict::Fine) {
        refuse(verdict);
        return;
    }
    if (!wasMidRequest && scanner_.midRequest()) {
        phaseStartMs_ = now;
    }
    if (scanner_.upgraded()) {
        lookAtFrames(fresh.last(scanner_.pastUpgrade()));
        setReadBufferSize(limits_.maxFrameBytes + 64 * 1024);
        if (upgrading_) {
            upgrading_(this);
        }
    }
}

void GuardedSocket::refuse(ScanVerdict verdict) {
    refused_ = true;
    phaseStartMs_ = monotonic_.elapsed();
    // Nobody else reads this connection again: the HTTP server's handler, which would run next
    // for these same bytes, is cut off.
    disconnect(this, &QIODevice::readyRead, nullptr, nullptr);
    connect(this, &QIODevice::readyRead, this, &GuardedSocket::inspect);
    drainLeft_ = verdict == ScanVerdict::BodyTooLarge
                     ? std::min<qint64>(scanner_.declaredLength() + limits_.maxHeaderBytes, kMaxDrainBytes)
                     : kMaxDrainBytes;
    const HttpRefusal refusal = httpRefusalFor(verdict);
    const QByteArray body = QByteArray::fromStdString(
        corvane::json::Json{{"error", {{"code", refusal.code}, {"message", refusal.message}}}}.dump());
    write("HTTP/1.1 " + QByteArray::number(statusOf(verdict)) + ' ' + refusal.reason +
          "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    discard();
}

void GuardedSocket::discard() {
    if (isTransactionStarted()) {
        commitTransaction();
    }
    drainLeft_ -= skip(bytesAvailable());
    if (drainLeft_ > 0 || halfClosed_ || state() != QAbstractSocket::ConnectedState) {
        return;
    }
    // Closing while the peer still sends would reset the connection and could take the answer
    // with it: once the answer is out, only the sending side closes, and what still comes is
    // dropped until the peer closes too or its linger time ends.
    flush();
    if (bytesToWrite() == 0) {
        ::shutdown(static_cast<int>(socketDescriptor()), SHUT_WR);
        halfClosed_ = true;
    }
}

qint64 GuardedSocket::writeData(const char* data, qint64 size) {
    if (overfull_) {
        return size;
    }
    if (bytesToWrite() + size > limits_.maxUnsentBytes) {
        // The peer stopped reading: drop what it would never take and cut the connection.
        overfull_ = true;
        QMetaObject::invokeMethod(this, &QAbstractSocket::abort, Qt::QueuedConnection);
        return size;
    }
    if (scanner_.upgraded()) {
        if (const int pongs = outgoing_.feed(QByteArrayView(data, size)); pongs > 0) {
            emit pingsAnswered(pongs);
        }
    }
    return QTcpSocket::writeData(data, size);
}

void GuardedSocket::disconnectNotify(const QMetaMethod& signal) {
    // Every signal let go at once while upgraded: the HTTP layer hands the socket to the WebSocket
    // layer, which connects its reader next. What is buffered now (the request again, and the frames
    // that came with it) has been looked at already.
    if (!signal.isValid() && scanner_.upgraded() && !handedOver_ && !refused_) {
        seenInBuffer_ = std::numeric_limits<qint64>::max();
        connect(this, &QIODevice::readyRead, this, &GuardedSocket::checkFrames, Qt::UniqueConnection);
    }
}

void GuardedSocket::framesHandedOver() {
    if (handedOver_) {
        return;
    }
    handedOver_ = true;
    seenInBuffer_ = bytesAvailable();
    connect(this, &QIODevice::readyRead, this, &GuardedSocket::framesTaken);
    if (unmasked_) {
        failFrames();
    }
}

void GuardedSocket::lookAtFrames(QByteArrayView bytes) {
    incoming_.feed(bytes, [this](const FrameHead& head) { unmasked_ = unmasked_ || !head.masked; });
}

void GuardedSocket::checkFrames() {
    if (framesFailed_) {
        skip(bytesAvailable());
        return;
    }
    // New bytes are appended behind what the WebSocket layer left unread.
    const qint64 available = bytesAvailable();
    const qint64 fresh = available > seenInBuffer_ ? available - seenInBuffer_ : 0;
    seenInBuffer_ = available;
    if (fresh > 0) {
        lookAtFrames(QByteArrayView(peek(available)).last(fresh));
    }
    // Before the hand-over ends, the frames that came with the request go nowhere: failing waits
    // until the handshake answer is out.
    if (unmasked_ && handedOver_) {
        failFrames();
    }
}

void GuardedSocket::framesTaken() {
    seenInBuffer_ = bytesAvailable();
}

void GuardedSocket::failFrames() {
    framesFailed_ = true;
    // The WebSocket layer, whose reader runs next, reads none of it.
    skip(bytesAvailable());
    seenInBuffer_ = 0;
    const QByteArray reason(kUnmaskedReason);
    QByteArray close;
    close.append(char(0x88));
    close.append(char(2 + reason.size()));
    close.append(char(kProtocolError >> 8));
    close.append(char(kProtocolError & 0xFF));
    close.append(reason);
    write(close);
    disconnectFromHost();
}

}  // namespace corvane::service
