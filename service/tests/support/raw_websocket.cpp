#include "support/raw_websocket.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>

#include "support/qt_app.h"

namespace corvane::service::testing {

namespace {

QByteArray frameOf(int opcode, const QByteArray& payload, bool masked) {
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    const auto size = static_cast<quint64>(payload.size());
    const char maskBit = masked ? char(0x80) : char(0);
    if (size < 126) {
        frame.append(char(maskBit | size));
    } else {
        frame.append(char(maskBit | 126));
        frame.append(char((size >> 8) & 0xFF));
        frame.append(char(size & 0xFF));
    }
    if (!masked) {
        return frame + payload;
    }
    const quint32 mask = QRandomGenerator::global()->generate();
    const char maskBytes[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
    frame.append(maskBytes, 4);
    for (qsizetype i = 0; i < payload.size(); ++i) {
        frame.append(char(payload[i] ^ maskBytes[i % 4]));
    }
    return frame;
}

}  // namespace

RawWebSocket::RawWebSocket(quint16 port, bool stopsReading, const QString& source, const QByteArray& early) {
    if (stopsReading) {
        socket_.setReadBufferSize(4096);
        socket_.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
    }
    socket_.bind(QHostAddress(source));
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!spinUntil([&] { return socket_.state() == QAbstractSocket::ConnectedState; })) {
        return;
    }
    socket_.write(
        "GET /v1/signaling HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n" +
        early);
    spinUntil([&] {
        buffer_ += socket_.readAll();
        return buffer_.contains("\r\n\r\n");
    });
    open_ = buffer_.startsWith("HTTP/1.1 101");
    buffer_ = buffer_.mid(buffer_.indexOf("\r\n\r\n") + 4);
}

void RawWebSocket::sendText(const std::string& text) {
    sendFrame(0x1, QByteArray::fromStdString(text));
}

QByteArray RawWebSocket::frame(int opcode, const QByteArray& payload, bool masked) {
    return frameOf(opcode, payload, masked);
}

void RawWebSocket::sendFrame(int opcode, const QByteArray& payload, bool masked) {
    socket_.write(frameOf(opcode, payload, masked));
}

int RawWebSocket::flood(int opcode, const QByteArray& payload, int count, int timeoutMs) {
    constexpr int kBatch = 512;
    const QByteArray batch = frameOf(opcode, payload, true).repeated(kBatch);
    int sent = 0;
    spinUntil(
        [&] {
            while (connected() && sent < count && socket_.bytesToWrite() < 256 * 1024) {
                socket_.write(batch);
                sent += kBatch;
            }
            return !connected() || sent >= count;
        },
        timeoutMs);
    return connected() ? count : sent;
}

std::optional<std::pair<int, QByteArray>> RawWebSocket::nextFrame(int timeoutMs) {
    std::optional<std::pair<int, QByteArray>> frame;
    spinUntil(
        [&] {
            buffer_ += socket_.readAll();
            if (buffer_.size() < 2) {
                return false;
            }
            qsizetype length = buffer_[1] & 0x7F;
            qsizetype offset = 2;
            if (length == 126) {
                if (buffer_.size() < 4) {
                    return false;
                }
                length = (quint8(buffer_[2]) << 8) | quint8(buffer_[3]);
                offset = 4;
            }
            if (buffer_.size() < offset + length) {
                return false;
            }
            frame.emplace(buffer_[0] & 0x0F, buffer_.mid(offset, length));
            buffer_ = buffer_.mid(offset + length);
            return true;
        },
        timeoutMs);
    return frame;
}

std::optional<Json> RawWebSocket::nextText(int timeoutMs) {
    auto frame = nextFrame(timeoutMs);
    if (!frame || frame->first != 0x1) {
        return std::nullopt;
    }
    return corvane::json::parse(frame->second.toStdString(), static_cast<std::size_t>(frame->second.size()));
}

std::optional<Closed> RawWebSocket::waitCloseFrame(int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (auto frame = nextFrame(static_cast<int>(std::max<qint64>(timeoutMs - elapsed.elapsed(), 0)))) {
        if (frame->first == 0x8 && frame->second.size() >= 2) {
            return Closed{(quint8(frame->second[0]) << 8) | quint8(frame->second[1]),
                          frame->second.mid(2).toStdString()};
        }
    }
    return std::nullopt;
}

}  // namespace corvane::service::testing
