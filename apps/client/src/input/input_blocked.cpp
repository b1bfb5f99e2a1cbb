#include "input/input_blocked.h"

#include <map>

namespace corvane {

std::optional<QString> inputBlockedText(const QString& reason) {
    static const std::map<QString, QString> texts = {
        {QStringLiteral("host_app_window"),
         QStringLiteral("The host's Corvane window can't be controlled remotely.")},
        {QStringLiteral("host_confirming"),
         QStringLiteral("The host is answering a question on their screen; remote input is paused.")},
        {QStringLiteral("host_busy"),
         QStringLiteral("The host couldn't keep up, so the rest of your typing was dropped.")},
        {QStringLiteral("host_secure_desktop"),
         QStringLiteral("The host's screen is locked or showing a security prompt, which can't be controlled "
                        "remotely.")},
        {QStringLiteral("host_elevated_window"),
         QStringLiteral(
             "That window on the host runs as administrator, so it can't be controlled remotely.")},
        {QStringLiteral("host_secure_input"),
         QStringLiteral("The host is typing in a password field, which can't be typed into remotely. Click "
                        "somewhere else on the host to continue.")},
    };
    const auto found = texts.find(reason);
    if (found == texts.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<QString> blockedReasonFor(const json::Json& result) {
    const json::Json* applied = json::member(result, "applied");
    const json::Json* blocked = json::member(result, "blocked");
    if (applied == nullptr || *applied != false || blocked == nullptr || blocked->is_null()) {
        return std::nullopt;
    }
    if (*blocked == "secure_desktop") {
        return QStringLiteral("host_secure_desktop");
    }
    if (*blocked == "elevated_window") {
        return QStringLiteral("host_elevated_window");
    }
    if (*blocked == "secure_input") {
        return QStringLiteral("host_secure_input");
    }
    return QStringLiteral("host_app_window");
}

json::Json inputBlockedMessage(const QString& reason) {
    json::Json message = json::Json::object();
    message["v"] = 1;
    message["type"] = "input.blocked";
    message["reason"] = reason.toStdString();
    return message;
}

}  // namespace corvane
