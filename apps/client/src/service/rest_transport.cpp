#include "service/rest_transport.h"

#include <QBuffer>
#include <QCoroSignal>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "core/errors.h"

namespace corvane {

QCoro::Task<RestResponse> sendRest(QNetworkAccessManager& network, RestRequest request) {
    QNetworkRequest http(request.url);
    http.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!request.authorization.isEmpty()) {
        http.setRawHeader(QByteArrayLiteral("Authorization"), request.authorization);
    }
    // A redirect is answered as it is; the client never follows one to another address.
    http.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);

    std::unique_ptr<QNetworkReply> reply(
        network.sendCustomRequest(http, request.method, request.body.value_or(QByteArray())));
    std::optional<NetworkError::Kind> abortedFor;
    QByteArray body;

    auto abortFor = [&reply, &abortedFor](NetworkError::Kind kind) {
        if (!abortedFor) {
            abortedFor = kind;
            reply->abort();
        }
    };
    QTimer firstByte;
    firstByte.setSingleShot(true);
    QObject::connect(&firstByte, &QTimer::timeout, reply.get(),
                     [&] { abortFor(NetworkError::Kind::TimedOut); });
    firstByte.start(request.firstByteLimit);
    QTimer total;
    total.setSingleShot(true);
    QObject::connect(&total, &QTimer::timeout, reply.get(), [&] { abortFor(NetworkError::Kind::TimedOut); });
    total.start(request.totalLimit);
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &firstByte, &QTimer::stop);
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), [&] {
        body += reply->readAll();
        if (body.size() > request.maxBodyBytes) {
            abortFor(NetworkError::Kind::TooLarge);
        }
    });

    if (!reply->isFinished()) {
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    }
    if (abortedFor) {
        const QString what = *abortedFor == NetworkError::Kind::TooLarge
                                 ? QStringLiteral("The answer was too large")
                                 : QStringLiteral("The service did not answer in time");
        throw NetworkError(*abortedFor, what);
    }
    body += reply->readAll();
    if (body.size() > request.maxBodyBytes) {
        throw NetworkError(NetworkError::Kind::TooLarge, QStringLiteral("The answer was too large"));
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        throw NetworkError(NetworkError::Kind::Unreachable, reply->errorString());
    }
    co_return RestResponse{status.toInt(), reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(),
                           reply->rawHeader(QByteArrayLiteral("retry-after")), body};
}

}  // namespace corvane
