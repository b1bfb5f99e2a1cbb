#include <QCoreApplication>
#include <QWebSocket>

#include "http/HttpFrontend.h"

using namespace corvane::service;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Router router;
    router.add("GET", "/v1/ping", [](const RestRequest& r, const PathParams&) {
        return RestReply::ok({{"pong", true}, {"auth", r.authorization}});
    });
    router.add("POST", "/v1/echo/{}", [](const RestRequest& r, const PathParams& p) {
        RestReply reply = RestReply::ok({{"id", p[0]}, {"body", r.body()}});
        reply.retryAfterSeconds = 7;
        return reply;
    });
    HttpFrontend frontend(router, 1024);
    frontend.acceptWebSocketsAt("/v1/signaling");
    QObject::connect(&frontend, &HttpFrontend::signalingSocket, [](QWebSocket* s) {
        QObject::connect(s, &QWebSocket::textMessageReceived, s,
                         [s](const QString& t) { s->sendTextMessage("echo:" + t); });
    });
    qInfo() << "port" << frontend.start(QHostAddress::LocalHost, 18787);
    return app.exec();
}
