#include "config/refusal.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "http/router.h"
#include "protocol/body_reader.h"
#include "protocol/text_rules.h"

namespace corvane::service {

namespace {

constexpr std::array<std::string_view, 5> kMethods = {"GET", "POST", "PUT", "PATCH", "DELETE"};

bool isErrorCode(const std::string& text) {
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]{0,63}$"));
    return pattern.match(QString::fromStdString(text)).hasMatch();
}

int wholeNumber(const Json& body, const char* key, int low, int high) {
    auto value = corvane::json::integer(body, key);
    if (!value || *value < low || *value > high) {
        throw invalidField(key);
    }
    return static_cast<int>(*value);
}

}  // namespace

Refusal readRefusal(const Json& value) {
    const BodyReader fields(value);
    const std::string method = fields.text("method", 8);
    if (std::find(kMethods.begin(), kMethods.end(), method) == kMethods.end()) {
        throw invalidField("method");
    }
    const std::string path = fields.text("path", 200);
    if (path.rfind("/v1/", 0) != 0) {
        throw invalidField("path");
    }
    const int status = wholeNumber(value, "status", 400, 599);
    const std::string code = fields.text("code", 64);
    if (!isErrorCode(code)) {
        throw invalidField("code");
    }
    ApiError error(status, code, fields.optionalText("message", 280).value_or("Refused for a test"));
    if (auto cause = fields.optionalText("cause", 64)) {
        if (!isReasonCode(*cause)) {
            throw invalidField("cause");
        }
        error.cause(*cause);
    }
    if (fields.has("retryAfter")) {
        error.retryAfter(wholeNumber(value, "retryAfter", 1, 86'400));
    }
    return {method, splitPath(path), std::move(error)};
}

const Refusal* refusalFor(const std::vector<Refusal>& refusals, const std::string& method,
                          const std::vector<std::string>& segments) {
    for (const auto& refusal : refusals) {
        if (refusal.method != method || refusal.path.size() != segments.size()) {
            continue;
        }
        if (std::equal(segments.begin(), segments.end(), refusal.path.begin(),
                       [](const std::string& given, const std::string& wanted) {
                           return wanted == "*" || wanted == given;
                       })) {
            return &refusal;
        }
    }
    return nullptr;
}

}  // namespace corvane::service
