#include "http/rest_types.h"

#include "protocol/json_input.h"

namespace corvane::service {

Json RestRequest::body() const {
    if (rawBody.trimmed().isEmpty()) {
        return Json::object();
    }
    auto parsed = parseInput(std::string_view(rawBody.constData(), static_cast<std::size_t>(rawBody.size())),
                             static_cast<std::size_t>(rawBody.size()));
    if (!parsed) {
        throw invalidField("body");
    }
    return std::move(*parsed);
}

std::string RestRequest::queryValue(const QString& key) const {
    return query.queryItemValue(key, QUrl::FullyDecoded).toStdString();
}

RestReply RestReply::fromError(const ApiError& error) {
    return {error.status(), error.body(), error.retryAfterSeconds()};
}

}  // namespace corvane::service
