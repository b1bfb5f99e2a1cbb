#pragma once
// A signalling WebSocket as a desk opens it, with the frames it received queued for the test.
#include <QWebSocket>
#include <deque>
#include <optional>
#include <string>

#include "corvane/json/strict.h"

namespace corvane::service::testing {

using Json = corvane::json::Json;

struct Closed {
    int code = 0;
    std::string reason;
};

class DeskSocket {
public:
    // Opens ws://127.0.0.1:port/v1/signaling (or path) and waits until it is open.
    explicit DeskSocket(quint16 port, const std::string& path = "/v1/signaling");
    ~DeskSocket();

    bool open() const;
    void send(const Json& message);
    void sendText(const QString& text);
    // The next frame, or nothing within the deadline.
    std::optional<Json> next(int timeoutMs = 5000);
    // The next frame, which must have this type (fails the test otherwise and answers {}).
    Json expect(const std::string& type, int timeoutMs = 5000);
    // Proves nothing else is queued: a heartbeat's echo must be the next frame.
    void expectQuiet();
    // Waits for the service to close the socket.
    std::optional<Closed> waitClosed(int timeoutMs = 5000);
    void abort();

    // authenticate with the desk client's feature list (plus any extra members).
    void authenticate(const std::string& token, const Json& extra = Json::object());

private:
    QWebSocket socket_;
    std::deque<Json> frames_;
    std::optional<Closed> closed_;
};

}  // namespace corvane::service::testing
