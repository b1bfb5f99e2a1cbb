#include "support/rest_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

#include "support/qt_app.h"

namespace corvane::service::testing {

std::string Reply::code() const {
    const Json* error = corvane::json::object(body, "error");
    return error == nullptr ? std::string() : corvane::json::text(*error, "code", 64).value_or("");
}

RestClient::RestClient(quint16 port) : port_(port) {
    qtApp();
}

Reply RestClient::call(const std::string& method, const std::string& path, const std::optional<Json>& body,
                       const std::string& authorization, int timeoutMs) {
    return callRaw(method, path, body ? QByteArray::fromStdString(body->dump()) : QByteArray(), authorization,
                   timeoutMs);
}

Reply RestClient::callRaw(const std::string& method, const std::string& path, const QByteArray& body,
                          const std::string& authorization, int timeoutMs) {
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromStdString(path))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!authorization.empty()) {
        request.setRawHeader("Authorization", QByteArray::fromStdString(authorization));
    }
    std::unique_ptr<QNetworkReply> reply(
        network_.sendCustomRequest(request, QByteArray::fromStdString(method), body));
    Reply result;
    if (!spinUntil([&] { return reply->isFinished(); }, timeoutMs)) {
        reply->abort();
        return result;
    }
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.retryAfter = reply->rawHeader("Retry-After");
    const QByteArray text = reply->readAll();
    result.body =
        corvane::json::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                             static_cast<std::size_t>(text.size()))
            .value_or(Json());
    return result;
}

int rawStatus(quint16 port, const QByteArray& request, int timeoutMs) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, timeoutMs)) {
        return 0;
    }
    socket.write(request);
    QByteArray answer;
    spinUntil(
        [&] {
            answer += socket.readAll();
            return answer.contains("\r\n");
        },
        timeoutMs);
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    return statusLine.size() >= 2 ? statusLine[1].toInt() : 0;
}

std::string bearer(const std::string& token) {
    return "Bearer " + token;
}

std::string account(const std::string& token) {
    return "Account " + token;
}

}  // namespace corvane::service::testing
