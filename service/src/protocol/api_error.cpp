#include "protocol/api_error.h"

namespace corvane::service {

ApiError::ApiError(int status, std::string code, std::string message)
    : std::runtime_error(code + ": " + message),
      status_(status),
      code_(std::move(code)),
      message_(std::move(message)) {}

ApiError& ApiError::cause(std::string cause) {
    cause_ = std::move(cause);
    return *this;
}

ApiError& ApiError::retryAfter(int seconds) {
    retryAfter_ = seconds;
    return *this;
}

ApiError& ApiError::detail(const std::string& key, Json value) {
    details_[key] = std::move(value);
    return *this;
}

ApiError& ApiError::topLevel(const std::string& key, Json value) {
    topLevel_[key] = std::move(value);
    return *this;
}

Json ApiError::errorObject() const {
    Json error = {{"code", code_}, {"message", message_}};
    if (!cause_.empty()) {
        error["cause"] = cause_;
    }
    for (const auto& [key, value] : details_.items()) {
        error[key] = value;
    }
    return error;
}

Json ApiError::body() const {
    Json body = {{"error", errorObject()}};
    for (const auto& [key, value] : topLevel_.items()) {
        body[key] = value;
    }
    return body;
}

ApiError invalidField(const std::string& field) {
    return std::move(
        ApiError(400, code::kInvalidRequest, "Request fields are invalid").detail("field", field));
}

}  // namespace corvane::service
