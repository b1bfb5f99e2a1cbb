#include "bench_client.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include "service_process.h"

namespace corvane::service::bench {

RestPool::RestPool(quint16 port, int managers) : port_(port) {
    for (int i = 0; i < managers; ++i) {
        managers_.push_back(std::make_unique<QNetworkAccessManager>());
    }
}

void RestPool::call(const QByteArray& method, const std::string& path, const Json& body,
                    const std::string& token, Done done) {
    QNetworkRequest request(
        QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(QString::fromStdString(path))));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!token.empty()) {
        request.setRawHeader("Authorization", "Bearer " + QByteArray::fromStdString(token));
    }
    QNetworkAccessManager& manager = *managers_[next_++ % managers_.size()];
    QNetworkReply* reply = manager.sendCustomRequest(request, method, QByteArray::fromStdString(body.dump()));
    ++inFlight_;
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, done = std::move(done)] {
        --inFlight_;
        const QByteArray text = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply->deleteLater();
        done(
            status,
            corvane::json::parse(text.toStdString(), static_cast<std::size_t>(text.size())).value_or(Json()));
    });
}

HttpConnection::HttpConnection(quint16 port) {
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { readAnswers(); });
    QObject::connect(&socket_, &QTcpSocket::connected, [this] { sendNext(); });
    socket_.connectToHost(QStringLiteral("127.0.0.1"), port);
}

void HttpConnection::call(const QByteArray& method, const std::string& path, const Json& body,
                          const std::string& token, RestPool::Done done) {
    const QByteArray payload = QByteArray::fromStdString(body.dump());
    QByteArray request =
        method + " " + QByteArray::fromStdString(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
        "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(payload.size()) + "\r\n";
    if (!token.empty()) {
        request += "Authorization: Bearer " + QByteArray::fromStdString(token) + "\r\n";
    }
    queue_.push_back({request + "\r\n" + payload, std::move(done)});
    sendNext();
}

void HttpConnection::sendNext() {
    if (!waiting_ && !queue_.empty() && socket_.state() == QAbstractSocket::ConnectedState) {
        waiting_ = true;
        socket_.write(queue_.front().request);
    }
}

void HttpConnection::readAnswers() {
    buffer_ += socket_.readAll();
    while (waiting_) {
        const qsizetype headerEnd = buffer_.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        qsizetype length = 0;
        for (const QByteArray& line : buffer_.left(headerEnd).split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        if (buffer_.size() < headerEnd + 4 + length) {
            return;
        }
        const int status = buffer_.mid(9, 3).toInt();
        const QByteArray body = buffer_.mid(headerEnd + 4, length);
        buffer_ = buffer_.mid(headerEnd + 4 + length);
        RestPool::Done done = std::move(queue_.front().done);
        queue_.pop_front();
        waiting_ = false;
        sendNext();
        done(
            status,
            corvane::json::parse(body.toStdString(), static_cast<std::size_t>(body.size())).value_or(Json()));
    }
}

std::vector<DeskIdentity> registerDesks(RestPool& rest, int count, int parallel) {
    std::vector<DeskIdentity> desks(static_cast<std::size_t>(count));
    int started = 0;
    int finished = 0;
    const Json body = {
        {"name", "Bench desk"}, {"platform", "linux"}, {"capabilities", {"screen.view", "chat"}}};
    std::function<void()> startMore = [&] {
        while (started < count && rest.inFlight() < parallel) {
            const auto index = static_cast<std::size_t>(started++);
            rest.call("POST", "/v1/devices/register", body, {}, [&, index](int status, const Json& answer) {
                ++finished;
                if (status == 200) {
                    desks[index] = {answer.value("deviceId", ""), answer.value("token", ""),
                                    answer.value("publicId", "")};
                }
                startMore();
            });
        }
    };
    startMore();
    spinUntil([&] { return finished == count; }, 600'000);
    return desks;
}

SignalingDesk::SignalingDesk(DeskIdentity id, OnMessage onMessage)
    : identity(std::move(id)), onMessage_(std::move(onMessage)) {
    QObject::connect(&socket_, &QWebSocket::connected, [this] {
        send({{"type", "authenticate"},
              {"token", identity.token},
              {"features", {"session.resume", "session.multi", "missed", "wol.send"}}});
    });
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const std::string utf8 = text.toStdString();
        const Json message = corvane::json::parse(utf8, utf8.size()).value_or(Json::object());
        if (message.value("type", "") == "authenticated") {
            authenticated = true;
        }
        onMessage_(*this, message);
    });
}

void SignalingDesk::connectTo(quint16 port) {
    socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/signaling").arg(port)));
}

void SignalingDesk::send(const Json& message) {
    socket_.sendTextMessage(QString::fromStdString(message.dump()));
}

}  // namespace corvane::service::bench
