#pragma once
// What both ends know of the current session, kept apart from the service's object so a changed
// object (another id, mode or device) is noticed and the host's grant can narrow what the service
// sends.
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

namespace corvane {

struct SessionRecord {
    QString id;
    QString mode;  // "attended" or "unattended"
    QString hostDeviceId;
    QString controllerDeviceId;
    QStringList granted;  // what this host agreed to

    static SessionRecord of(const nlohmann::ordered_json& session);
    bool matches(const nlohmann::ordered_json& session) const;
    // The strings of a capability list that the host granted, in the list's order.
    QStringList narrow(const nlohmann::ordered_json& capabilities) const;
};

// The text of a member, or an empty text.
QString textOf(const nlohmann::ordered_json& object, const char* key);
// The strings of a list member (an empty list when it is no list).
QStringList stringsOf(const nlohmann::ordered_json& object, const char* key);
// A JSON list of the texts.
nlohmann::ordered_json jsonList(const QStringList& items);

}  // namespace corvane
