#include "wire/session_errors.h"

#include "wire/text_rules.h"

namespace corvane {

namespace {

std::optional<QString> field(const nlohmann::ordered_json& object, const char* name) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto found = object.find(name);
    return found == object.end() ? std::nullopt : wire::textOf(*found);
}

QString errorCode(const nlohmann::ordered_json& message) {
    if (!message.is_object()) {
        return {};
    }
    const auto error = message.find("error");
    return error == message.end() ? QString() : field(*error, "code").value_or(QString());
}

bool isStaleSessionCode(const QString& code) {
    return code == QLatin1String("SESSION_STATE") || code == QLatin1String("SESSION_NOT_FOUND") ||
           code == QLatin1String("SIGNAL_ROLE");
}

bool hasSession(const std::optional<QString>& sessionId) {
    return sessionId && !sessionId->isEmpty();
}

}  // namespace

bool lateSessionError(const nlohmann::ordered_json& message, const std::optional<QString>& currentSessionId) {
    const std::optional<QString> sessionId = field(message, "sessionId");
    if (hasSession(sessionId)) {
        return sessionId != currentSessionId;
    }
    return !hasSession(currentSessionId) && isStaleSessionCode(errorCode(message));
}

bool quietSessionError(const nlohmann::ordered_json& message,
                       const std::optional<QString>& currentSessionId) {
    if (lateSessionError(message, currentSessionId)) {
        return true;
    }
    return hasSession(currentSessionId) && errorCode(message) == QLatin1String("PEER_AWAY") &&
           field(message, "sessionId") == currentSessionId;
}

}  // namespace corvane
