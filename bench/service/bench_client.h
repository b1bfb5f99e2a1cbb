#pragma once
// Desks as the benchmarks drive them: REST calls spread over several connections, and one
// signalling WebSocket per desk.
#include <QNetworkAccessManager>
#include <QTcpSocket>
#include <QWebSocket>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvane/json/strict.h"

namespace corvane::service::bench {

using Json = corvane::json::Json;

struct DeskIdentity {
    std::string deviceId;
    std::string token;
    std::string publicId;
};

class RestPool {
public:
    using Done = std::function<void(int status, const Json& body)>;
    // Each manager keeps up to six connections to the service.
    RestPool(quint16 port, int managers);
    void call(const QByteArray& method, const std::string& path, const Json& body, const std::string& token,
              Done done);
    int inFlight() const { return inFlight_; }

private:
    quint16 port_;
    std::vector<std::unique_ptr<QNetworkAccessManager>> managers_;
    std::size_t next_ = 0;
    int inFlight_ = 0;
};

// One keep-alive HTTP/1.1 connection, one request at a time, as a desk's own REST client would use:
// far lighter than QNetworkAccessManager, so the benchmark measures the service, not its client.
class HttpConnection {
public:
    explicit HttpConnection(quint16 port);
    void call(const QByteArray& method, const std::string& path, const Json& body, const std::string& token,
              RestPool::Done done);

private:
    void sendNext();
    void readAnswers();

    struct Pending {
        QByteArray request;
        RestPool::Done done;
    };
    QTcpSocket socket_;
    std::deque<Pending> queue_;
    bool waiting_ = false;
    QByteArray buffer_;
};

// Registers count desks, at most parallel at a time; answers them in order (failed ones are empty).
std::vector<DeskIdentity> registerDesks(RestPool& rest, int count, int parallel);

class SignalingDesk {
public:
    using OnMessage = std::function<void(SignalingDesk& desk, const Json& message)>;
    SignalingDesk(DeskIdentity identity, OnMessage onMessage);
    // Opens the socket and sends authenticate once it is open.
    void connectTo(quint16 port);
    void send(const Json& message);
    bool open() const { return socket_.state() == QAbstractSocket::ConnectedState; }

    const DeskIdentity identity;
    bool authenticated = false;

private:
    QWebSocket socket_;
    OnMessage onMessage_;
};

}  // namespace corvane::service::bench
