#include "support/desk_socket.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "support/qt_app.h"

namespace corvane::service::testing {

DeskSocket::DeskSocket(quint16 port, const std::string& path) {
    qtApp();
    QObject::connect(&socket_, &QWebSocket::textMessageReceived, [this](const QString& text) {
        const std::string utf8 = text.toStdString();
        frames_.push_back(corvane::json::parse(utf8, utf8.size()).value_or(Json()));
    });
    QObject::connect(&socket_, &QWebSocket::disconnected, [this] {
        closed_ = Closed{socket_.closeCode(), socket_.closeReason().toStdString()};
    });
    socket_.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(QString::fromStdString(path))));
    spinUntil([this] { return open() || closed_.has_value(); });
}

DeskSocket::~DeskSocket() {
    socket_.disconnect();
    socket_.abort();
}

bool DeskSocket::open() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void DeskSocket::send(const Json& message) {
    sendText(QString::fromStdString(message.dump()));
}

void DeskSocket::sendText(const QString& text) {
    socket_.sendTextMessage(text);
}

std::optional<Json> DeskSocket::next(int timeoutMs) {
    if (!spinUntil([this] { return !frames_.empty(); }, timeoutMs)) {
        return std::nullopt;
    }
    Json frame = std::move(frames_.front());
    frames_.pop_front();
    return frame;
}

Json DeskSocket::expect(const std::string& type, int timeoutMs) {
    auto frame = next(timeoutMs);
    if (!frame) {
        ADD_FAILURE() << "no \"" << type << "\" frame arrived";
        return Json::object();
    }
    EXPECT_EQ(corvane::json::text(*frame, "type", 64).value_or(""), type) << frame->dump();
    return *frame;
}

void DeskSocket::expectQuiet() {
    send({{"type", "heartbeat"}});
    expect("heartbeat");
}

std::optional<Closed> DeskSocket::waitClosed(int timeoutMs) {
    spinUntil([this] { return closed_.has_value(); }, timeoutMs);
    return closed_;
}

void DeskSocket::abort() {
    socket_.abort();
}

void DeskSocket::authenticate(const std::string& token, const Json& extra) {
    Json message = {{"type", "authenticate"},
                    {"token", token},
                    {"features", {"session.resume", "session.multi", "missed", "wol.send"}},
                    {"client", {{"version", "1.0.3"}, {"os", "Debian GNU/Linux 12"}, {"arch", "x64"}}}};
    for (const auto& [key, value] : extra.items()) {
        message[key] = value;
    }
    send(message);
}

}  // namespace corvane::service::testing
