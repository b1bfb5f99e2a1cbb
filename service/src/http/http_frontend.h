#pragma once
// The HTTP side of one listening port: turns each request into a RestRequest for its Router and
// writes the answer, and hands WebSocket upgrades for the signalling path to whoever listens to
// signalingSocket (upgrades for other paths are closed). Its connections come through a
// ConnectionGate, which applies the size, time and count limits before Qt's server reads a request.
#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QPointer>
#include <QWebSocket>
#include <functional>
#include <memory>

#include "config/service_config.h"
#include "http/connection_gate.h"
#include "http/router.h"

namespace corvane::service {

class HttpFrontend : public QAbstractHttpServer {
    Q_OBJECT
public:
    HttpFrontend(const Router& router, const Limits& limits, QObject* parent = nullptr);

    // Listens on address:port (0 picks a free port); answers the port, or 0 when listening failed.
    quint16 start(const QHostAddress& address, quint16 port);
    // Answers are held back by this many milliseconds (a fault tests inject).
    void setAnswerDelay(std::function<int()> delayMs);
    // Upgrades to this path become signalling sockets; without one, every upgrade is closed.
    void acceptWebSocketsAt(const QString& path);

signals:
    // connection is the socket under it, which reports the pings it answered.
    void signalingSocket(QWebSocket* socket, GuardedSocket* connection);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void takeWebSockets();
    static void write(QHttpServerResponder& responder, const RestReply& reply);

    const Router& router_;
    const Limits& limits_;
    std::function<int()> answerDelayMs_;
    QString webSocketPath_;
    ConnectionGate* gate_ = nullptr;
};

}  // namespace corvane::service
