#pragma once
// One HTTP exchange with the service, with the limits every answer is read under: the answer must
// begin within a time limit, the whole exchange ends within another, and the body is capped.
#include <QByteArray>
#include <QCoroTask>
#include <QUrl>
#include <chrono>
#include <optional>

class QNetworkAccessManager;

namespace corvane {

class RestExchanges;

struct RestRequest {
    QByteArray method;
    QUrl url;
    QByteArray authorization;  // empty: no Authorization header
    std::optional<QByteArray> body;
    std::chrono::milliseconds firstByteLimit{12000};
    std::chrono::milliseconds totalLimit{30000};
    qint64 maxBodyBytes = 4 * 1024 * 1024;
};

struct RestResponse {
    int status = 0;
    QByteArray contentType;
    QByteArray retryAfter;
    QByteArray body;
};

// Throws NetworkError when the service cannot be reached, does not answer in time, or answers
// with more than the allowed body, or when `exchanges` are closed before the answer came. The
// network manager keeps the reply; `exchanges` must be closed before the manager goes.
QCoro::Task<RestResponse> sendRest(QNetworkAccessManager& network, RestRequest request,
                                   RestExchanges& exchanges);

}  // namespace corvane
