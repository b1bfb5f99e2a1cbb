#pragma once
// A plain HTTP client for the service's REST interface, one call at a time, each with a deadline.
#include <QByteArray>
#include <QNetworkAccessManager>
#include <optional>
#include <string>

#include "corvane/json/strict.h"

namespace corvane::service::testing {

using Json = corvane::json::Json;

struct Reply {
    int status = 0;  // 0: no answer before the deadline
    Json body;
    QByteArray retryAfter;

    std::string code() const;  // error.code, or ""
};

class RestClient {
public:
    explicit RestClient(quint16 port);

    Reply call(const std::string& method, const std::string& path,
               const std::optional<Json>& body = std::nullopt, const std::string& authorization = {},
               int timeoutMs = 5000);
    // A raw body, for what a JSON value cannot express.
    Reply callRaw(const std::string& method, const std::string& path, const QByteArray& body,
                  const std::string& authorization = {}, int timeoutMs = 5000);

private:
    quint16 port_;
    QNetworkAccessManager network_;
};

// Sends request bytes exactly as given on a fresh connection; answers the status of the reply.
int rawStatus(quint16 port, const QByteArray& request, int timeoutMs = 5000);

std::string bearer(const std::string& token);
std::string account(const std::string& token);

}  // namespace corvane::service::testing
