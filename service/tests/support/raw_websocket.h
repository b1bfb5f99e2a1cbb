#pragma once
// A minimal WebSocket client over a plain TCP socket, for what QWebSocket in Qt 6.4 cannot show:
// it treats close codes 1012 to 2999 as invalid and reports 1002 instead, so the close frame the
// service really sent is read here, byte by byte.
#include <QTcpSocket>
#include <optional>
#include <string>

#include "corvane/json/strict.h"
#include "support/desk_socket.h"

namespace corvane::service::testing {

class RawWebSocket {
public:
    // A reader that stops reading takes at most a few KiB off the connection by itself; source is
    // the loopback address the connection comes from; early goes out in one write with the upgrade
    // request, before the answer.
    explicit RawWebSocket(quint16 port, bool stopsReading = false,
                          const QString& source = QStringLiteral("127.0.0.1"), const QByteArray& early = {});
    bool open() const { return open_; }
    bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void sendText(const std::string& text);
    // A client masks every frame; masked false sends one as a server would, bare.
    void sendFrame(int opcode, const QByteArray& payload, bool masked = true);
    static QByteArray frame(int opcode, const QByteArray& payload, bool masked = true);
    // Sends count frames as fast as the connection takes them; answers how many went out before
    // the service cut the connection (count when it never did).
    int flood(int opcode, const QByteArray& payload, int count, int timeoutMs = 30'000);
    // Reads frames until the service's close frame; text frames before it are skipped.
    std::optional<Closed> waitCloseFrame(int timeoutMs = 5000);
    // Reads the next text frame.
    std::optional<Json> nextText(int timeoutMs = 5000);
    // Reads the next frame, whatever it is: (opcode, payload).
    std::optional<std::pair<int, QByteArray>> nextFrame(int timeoutMs = 5000);

private:
    QTcpSocket socket_;
    QByteArray buffer_;
    bool open_ = false;
};

}  // namespace corvane::service::testing
