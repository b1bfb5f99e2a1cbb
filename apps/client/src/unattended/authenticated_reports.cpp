#include "unattended/authenticated_reports.h"

#include <set>

#include "corvane/json/strict.h"

namespace corvane::unattended {

bool answersAuthenticated(QHash<QString, QDateTime>& sent, const nlohmann::ordered_json& message,
                          const QDateTime& now) {
    const std::optional<std::string> id = json::text(message, "sessionId", 256);
    if (!id || !sent.contains(QString::fromStdString(*id))) {
        return false;
    }
    const nlohmann::ordered_json* error = json::object(message, "error");
    const std::optional<std::string> code = error != nullptr ? json::text(*error, "code", 128) : std::nullopt;
    static const std::set<std::string> answers{"INVALID_REQUEST", "HOST_REQUIRED", "SESSION_STATE",
                                               "SESSION_NOT_FOUND"};
    if (!code || !answers.contains(*code)) {
        return false;
    }
    const QDateTime at = sent.take(QString::fromStdString(*id));
    return at.msecsTo(now) < 60000;
}

}  // namespace corvane::unattended
