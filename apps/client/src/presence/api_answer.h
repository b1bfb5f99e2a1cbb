#pragma once
// Turning one HTTP answer of the service into its JSON value or an ApiError.
#include <optional>

#include <nlohmann/json.hpp>

#include "core/errors.h"
#include "presence/rest_transport.h"

namespace corvane {

// The decoded answer for a status below 400; throws ApiError otherwise, and for a successful
// answer that is not JSON. An empty body is an empty object.
nlohmann::ordered_json decodeAnswer(const RestResponse& response);

// Whole seconds from a retry-after header; none for an HTTP date or anything else.
std::optional<int> retryAfterSeconds(const QByteArray& header);

// The service's message, unless it is empty or one of the client's own "Request failed" texts.
QString serviceText(const ApiError& error, const QString& fallback);

}  // namespace corvane
