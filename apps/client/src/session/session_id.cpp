#include "session/session_id.h"

namespace corvane {

std::optional<QString> sessionIdOf(const std::optional<nlohmann::ordered_json>& session) {
    if (!session || !session->is_object() || !session->contains("id")) {
        return std::nullopt;
    }
    const auto& id = (*session)["id"];
    if (id.is_string()) {
        return QString::fromStdString(id.get<std::string>());
    }
    if (id.is_null()) {
        return std::nullopt;
    }
    return QString::fromStdString(id.dump());
}

std::optional<QString> knownSessionIdOf(const std::optional<nlohmann::ordered_json>& session) {
    std::optional<QString> id = sessionIdOf(session);
    return id && !id->isEmpty() ? id : std::nullopt;
}

}  // namespace corvane
