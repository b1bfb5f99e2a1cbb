#include "http/http_frontend.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTimer>
#include <QUrl>

namespace corvane::service {

namespace {

// Pending connections allowed before the kernel refuses more: desks reconnect in waves after a
// restart, so the default of 50 is too small.
constexpr int kListenBacklog = 4096;

std::string methodName(QHttpServerRequest::Method method) {
    switch (method) {
        case QHttpServerRequest::Method::Get:
            return "GET";
        case QHttpServerRequest::Method::Put:
            return "PUT";
        case QHttpServerRequest::Method::Delete:
            return "DELETE";
        case QHttpServerRequest::Method::Post:
            return "POST";
        case QHttpServerRequest::Method::Patch:
            return "PATCH";
        case QHttpServerRequest::Method::Head:
            return "HEAD";
        case QHttpServerRequest::Method::Options:
            return "OPTIONS";
        default:
            return "OTHER";
    }
}

RestRequest toRestRequest(const QHttpServerRequest& request) {
    RestRequest rest;
    rest.method = methodName(request.method());
    // Split before decoding, so an encoded "/" inside an id cannot add a path segment.
    for (const auto& segment : splitPath(request.url().path(QUrl::FullyEncoded).toStdString())) {
        rest.segments.push_back(QUrl::fromPercentEncoding(QByteArray::fromStdString(segment)).toStdString());
    }
    rest.query = request.query();
    for (const auto& [name, value] : request.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) == 0) {
            rest.authorization = value.toStdString();
        }
    }
    rest.rawBody = request.body();
    rest.remoteAddress = request.remoteAddress().toString().toStdString();
    return rest;
}

}  // namespace

HttpFrontend::HttpFrontend(const Router& router, const Limits& limits, QObject* parent)
    : QAbstractHttpServer(parent), router_(router), limits_(limits) {
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &HttpFrontend::takeWebSockets);
}

quint16 HttpFrontend::start(const QHostAddress& address, quint16 port) {
    gate_ = new ConnectionGate(limits_, this);
    gate_->setListenBacklogSize(kListenBacklog);
    gate_->setMaxPendingConnections(kListenBacklog);
    if (!gate_->listen(address, port)) {
        return 0;
    }
    bind(gate_);
    return gate_->serverPort();
}

void HttpFrontend::setAnswerDelay(std::function<int()> delayMs) {
    answerDelayMs_ = std::move(delayMs);
}

void HttpFrontend::acceptWebSocketsAt(const QString& path) {
    webSocketPath_ = path;
}

void HttpFrontend::takeWebSockets() {
    while (hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = nextPendingWebSocketConnection();
        if (!socket) {
            continue;
        }
        if (webSocketPath_.isEmpty() || socket->requestUrl().path() != webSocketPath_) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("No such path"));
            socket.release()->deleteLater();
            continue;
        }
        GuardedSocket* connection = gate_->connectionFrom(socket->peerAddress(), socket->peerPort());
        if (connection != nullptr) {
            connection->framesHandedOver();
        }
        emit signalingSocket(socket.release(), connection);
    }
}

bool HttpFrontend::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
        // Claiming an upgrade without answering lets the base class take the socket over as a
        // WebSocket; declining one makes it drop the connection.
        return !webSocketPath_.isEmpty() && request.url().path() == webSocketPath_;
    }
    // The gate refused every request over the limits before it was read.
    const RestReply reply = router_.dispatch(toRestRequest(request));
    const int delay = answerDelayMs_ ? answerDelayMs_() : 0;
    if (delay <= 0) {
        auto responder = makeResponder(request, socket);
        write(responder, reply);
        return true;
    }
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    QPointer<QTcpSocket> guard(socket);
    QTimer::singleShot(delay, this, [responder, guard, reply]() {
        if (guard) {
            write(*responder, reply);
        }
    });
    return true;
}

void HttpFrontend::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    auto responder = makeResponder(request, socket);
    write(responder, RestReply::fromError(ApiError(404, code::kNotFound, "No such path")));
}

void HttpFrontend::write(QHttpServerResponder& responder, const RestReply& reply) {
    const QByteArray body = QByteArray::fromStdString(reply.body.dump());
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", "application/json; charset=utf-8");
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    if (reply.retryAfterSeconds) {
        responder.writeHeader("Retry-After", QByteArray::number(*reply.retryAfterSeconds));
    }
    responder.writeBody(body);
}

}  // namespace corvane::service
