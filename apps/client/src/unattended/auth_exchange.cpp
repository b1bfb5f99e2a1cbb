#include "unattended/auth_exchange.h"

#include <stdexcept>

#include "unattended/encoding.h"

namespace corvane::unattended {

using Json = nlohmann::ordered_json;

Json AuthOutcome::message(const QString& nonce) const {
    Json json{{"v", 1}, {"type", "auth.result"}, {"nonce", nonce.toStdString()}, {"ok", ok}};
    if (reason) {
        json["reason"] = reason->toStdString();
    }
    if (retryAfterSeconds) {
        json["retryAfterSeconds"] = *retryAfterSeconds;
    }
    if (remaining) {
        json["remaining"] = *remaining;
    }
    return json;
}

HostAuthSession::HostAuthSession(QString controllerDeviceId, const QStringList& methods, QString purpose,
                                 QString sessionId, const QDateTime& now, QString controllerName)
    : sessionId(std::move(sessionId)),
      controllerDeviceId(std::move(controllerDeviceId)),
      purpose(std::move(purpose)),
      nonce(newNonce()),
      controllerName(std::move(controllerName)),
      methods(methods),
      deadline(now.addSecs(kAnswerSeconds)) {}

Json HostAuthSession::challenge() const {
    auto list = Json::array();
    for (const QString& method : methods) {
        list.push_back(method.toStdString());
    }
    return {{"v", 1},
            {"type", "auth.challenge"},
            {"nonce", nonce.toStdString()},
            {"purpose", purpose.toStdString()},
            {"methods", list}};
}

Json HostAuthSession::codeRequest() const {
    return {{"v", 1},
            {"type", "auth.code"},
            {"nonce", nonce.toStdString()},
            {"digits", 6},
            {"expiresInSeconds", kCodeSeconds}};
}

Json authUnsupported(const QString& nonce, const QString& reason) {
    static const QStringList reasons{"browser", "declined", "unavailable", "not_requested"};
    if (!reasons.contains(reason)) {
        throw std::invalid_argument("Unknown reason");
    }
    return {{"v", 1},
            {"type", "auth.unsupported"},
            {"nonce", nonce.toStdString()},
            {"reason", reason.toStdString()}};
}

bool offersCodeFactor(const Json& response) {
    const auto factors = response.find("factors");
    if (factors == response.end() || !factors->is_array()) {
        return false;
    }
    for (const Json& factor : *factors) {
        if (factor == "totp") {
            return true;
        }
    }
    return false;
}

}  // namespace corvane::unattended
