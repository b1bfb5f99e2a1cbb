#include "presence/tab_routing.h"

#include "corvane/json/strict.h"

namespace corvane {

namespace {

std::optional<QString> textMember(const nlohmann::ordered_json& object, const char* key) {
    if (auto text = json::text(object, key, 1024)) {
        return QString::fromStdString(*text);
    }
    return std::nullopt;
}

}  // namespace

TabRoute tabRouteOf(const nlohmann::ordered_json& message, const QString& ownDeviceId) {
    TabRoute route;
    if (json::text(message, "type", 64) == std::optional<std::string>("authenticated")) {
        return route;
    }
    const nlohmann::ordered_json* session = json::object(message, "session");
    if (const auto* id = json::member(message, "sessionId"); id != nullptr && !id->is_null()) {
        if (id->is_string()) {
            route.sessionKey = QString::fromStdString(id->get<std::string>());
        }
    } else if (session != nullptr) {
        route.sessionKey = textMember(*session, "id");
    }
    if (session != nullptr && textMember(*session, "controllerDeviceId") == ownDeviceId) {
        route.requestKey = textMember(*session, "requestId");
    }
    return route;
}

bool TabKeys::owns(const TabRoute& route) const {
    return (route.sessionKey && sessionIds_.contains(*route.sessionKey)) ||
           (route.requestKey && requestIds_.contains(*route.requestKey));
}

void ClosedRequests::note(const QString& requestId, milliseconds now) {
    for (auto it = closed_.begin(); it != closed_.end();) {
        it = now - it.value() > kKept ? closed_.erase(it) : std::next(it);
    }
    closed_.insert(requestId, now);
}

}  // namespace corvane
