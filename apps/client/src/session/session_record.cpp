#include "session/session_record.h"

#include "corvane/json/strict.h"

namespace corvane {

QString textOf(const nlohmann::ordered_json& object, const char* key) {
    return QString::fromStdString(json::text(object, key, 4096).value_or(std::string()));
}

nlohmann::ordered_json jsonList(const QStringList& items) {
    auto list = nlohmann::ordered_json::array();
    for (const QString& item : items) {
        list.push_back(item.toStdString());
    }
    return list;
}

QStringList stringsOf(const nlohmann::ordered_json& object, const char* key) {
    QStringList out;
    const auto* list = json::member(object, key);
    if (list != nullptr && list->is_array()) {
        for (const auto& entry : *list) {
            if (entry.is_string()) {
                out << QString::fromStdString(entry.get<std::string>());
            }
        }
    }
    return out;
}

namespace {
QString modeOf(const nlohmann::ordered_json& session) {
    return textOf(session, "mode") == QLatin1String("unattended") ? QStringLiteral("unattended")
                                                                  : QStringLiteral("attended");
}
}  // namespace

SessionRecord SessionRecord::of(const nlohmann::ordered_json& session) {
    return {textOf(session, "id"),
            modeOf(session),
            textOf(session, "hostDeviceId"),
            textOf(session, "controllerDeviceId"),
            {}};
}

bool SessionRecord::matches(const nlohmann::ordered_json& session) const {
    return textOf(session, "id") == id && modeOf(session) == mode &&
           textOf(session, "hostDeviceId") == hostDeviceId &&
           textOf(session, "controllerDeviceId") == controllerDeviceId;
}

QStringList SessionRecord::narrow(const nlohmann::ordered_json& capabilities) const {
    QStringList out;
    if (!capabilities.is_array()) {
        return out;
    }
    for (const auto& entry : capabilities) {
        if (entry.is_string()) {
            const QString id = QString::fromStdString(entry.get<std::string>());
            if (granted.contains(id) && !out.contains(id)) {
                out << id;
            }
        }
    }
    return out;
}

}  // namespace corvane
