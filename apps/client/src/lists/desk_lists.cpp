#include "lists/desk_lists.h"

#include <QUrl>

#include "corvane/json/strict.h"
#include "wire/desk_ids.h"
#include "wire/names.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

// A member's text form with all white space removed: a text as it is, a missing member as "", any
// other value as its JSON text.
QString idText(const Json& entry, const char* key) {
    const Json* value = json::member(entry, key);
    if (value == nullptr) {
        return {};
    }
    return normalizeDeskId(
        QString::fromStdString(value->is_string() ? value->get<std::string>() : value->dump()));
}

std::optional<QString> nameIn(const Json& list, const QString& deskId, const char* idKey,
                              const char* nameKey) {
    if (!list.is_array()) {
        return std::nullopt;
    }
    for (const Json& entry : list) {
        if (!entry.is_object() || idText(entry, idKey) != deskId) {
            continue;
        }
        const Json* name = json::member(entry, nameKey);
        const QString shown = displayName(name != nullptr ? *name : Json());
        if (!shown.isEmpty()) {
            return shown;
        }
    }
    return std::nullopt;
}

}  // namespace

Json listOf(const Json& answer, std::initializer_list<const char*> members) {
    if (answer.is_array()) {
        return answer;
    }
    for (const char* member : members) {
        const Json* list = json::member(answer, member);
        if (list != nullptr && list->is_array()) {
            return *list;
        }
    }
    return Json::array();
}

std::optional<QString> deskName(const Json& addressBook, const Json& history, const QString& deskId) {
    const QString wanted = normalizeDeskId(deskId);
    if (wanted.isEmpty()) {
        return std::nullopt;
    }
    if (auto saved = nameIn(addressBook, wanted, "publicId", "name")) {
        return saved;
    }
    return nameIn(history, wanted, "hostPublicId", "hostName");
}

QList<AccountDevice> otherDevices(const QList<AccountDevice>& devices, const QString& ownDeviceId,
                                  const QString& ownPublicId) {
    QList<AccountDevice> others;
    for (const AccountDevice& device : devices) {
        const bool own = !ownDeviceId.isEmpty()   ? device.deviceId == ownDeviceId
                         : !ownPublicId.isEmpty() ? device.publicId == ownPublicId
                                                  : false;
        if (!own) {
            others.append(device);
        }
    }
    return others;
}

QString addressBookEntryPath(const QString& id) {
    return QStringLiteral("/v1/address-book/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

Json addressBookBody(const QString& publicId, const QString& name) {
    return {{"publicId", normalizeDeskId(publicId).toStdString()}, {"name", name.trimmed().toStdString()}};
}

}  // namespace corvane
