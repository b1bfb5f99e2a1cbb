#pragma once
// A minimal WebSocket client over a plain TCP socket, for what QWebSocket in Qt 6.4 cannot show:
// it treats close codes 1012 to 2999 as invalid and reports 1002 instead, so the close frame the
// service really sent is read here, byte by byte.
#include <QTcpSocket>
#include <optional>
#include <string>

#include "corvane/json/strict.h"
#include "support/DeskSocket.h"

namespace corvane::service::testing {

class RawWebSocket {
public:
    explicit RawWebSocket(quint16 port);
    bool open() const { return open_; }
    void sendText(const std::string& text);
    // Reads frames until the service's close frame; text frames before it are skipped.
    std::optional<Closed> waitCloseFrame(int timeoutMs = 5000);
    // Reads the next text frame.
    std::optional<Json> nextText(int timeoutMs = 5000);

private:
    // One whole frame from the buffer: (opcode, payload).
    std::optional<std::pair<int, QByteArray>> nextFrame(int timeoutMs);

    QTcpSocket socket_;
    QByteArray buffer_;
    bool open_ = false;
};

}  // namespace corvane::service::testing
