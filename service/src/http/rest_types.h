#pragma once
// One REST request as the handlers see it, and their answer.
#include <QByteArray>
#include <QUrlQuery>
#include <optional>
#include <string>
#include <vector>

#include "protocol/api_error.h"

namespace corvane::service {

struct RestRequest {
    std::string method;                 // "GET", "POST", ...
    std::vector<std::string> segments;  // the path split at "/", each segment percent-decoded
    QUrlQuery query;
    std::string authorization;  // the Authorization header, as sent
    QByteArray rawBody;
    std::string remoteAddress;

    // The body as JSON: an empty body reads as {}; anything that is not JSON is refused.
    Json body() const;
    std::string queryValue(const QString& key) const;
};

struct RestReply {
    int status = 200;
    Json body = Json::object();
    std::optional<int> retryAfterSeconds;

    static RestReply ok(Json body) { return {200, std::move(body), std::nullopt}; }
    static RestReply created(Json body) { return {201, std::move(body), std::nullopt}; }
    static RestReply fromError(const ApiError& error);
};

}  // namespace corvane::service
