#pragma once
// The HTTP side of one listening port: turns each request into a RestRequest for its Router and
// writes the answer, and hands WebSocket upgrades for the signalling path to whoever listens to
// signalingSocket (upgrades for other paths are closed).
#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QWebSocket>
#include <functional>
#include <memory>

#include "http/Router.h"

namespace corvane::service {

class HttpFrontend : public QAbstractHttpServer {
    Q_OBJECT
public:
    HttpFrontend(const Router& router, int maxBodyBytes, QObject* parent = nullptr);

    // Listens on address:port (0 picks a free port); answers the port, or 0 when listening failed.
    quint16 start(const QHostAddress& address, quint16 port);
    // Answers are held back by this many milliseconds (a fault tests inject).
    void setAnswerDelay(std::function<int()> delayMs);
    // Upgrades to this path become signalling sockets; without one, every upgrade is closed.
    void acceptWebSocketsAt(const QString& path);

signals:
    void signalingSocket(QWebSocket* socket);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    void takeWebSockets();
    static void write(QHttpServerResponder& responder, const RestReply& reply);

    const Router& router_;
    int maxBodyBytes_;
    std::function<int()> answerDelayMs_;
    QString webSocketPath_;
    QTcpServer* tcpServer_ = nullptr;
};

}  // namespace corvane::service
