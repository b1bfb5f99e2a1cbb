#pragma once
// Reading the service's address book and session history, and finding a desk in them or among the
// account's devices.
#include <QList>
#include <QString>
#include <optional>

#include <nlohmann/json.hpp>

#include "account/account_model.h"

namespace corvane {

// The answer itself when it is a list, else the first named member that is one, else an empty list.
nlohmann::ordered_json listOf(const nlohmann::ordered_json& answer,
                              std::initializer_list<const char*> members);

// The name a desk is known by: a saved desk's name first, else the host name of a session with it.
// Desk IDs match however they are spaced; names are cleaned for display and blank ones skipped.
std::optional<QString> deskName(const nlohmann::ordered_json& addressBook,
                                const nlohmann::ordered_json& history, const QString& deskId);

// The account's devices without this one: left out by device id when it is known, else by desk ID.
QList<AccountDevice> otherDevices(const QList<AccountDevice>& devices, const QString& ownDeviceId,
                                  const QString& ownPublicId);

// The path of one saved desk. The id comes from the service and is encoded as one path segment, so
// no id can point a request carrying this desk's credential at another resource.
QString addressBookEntryPath(const QString& id);
// {"publicId": the desk ID without white space, "name": the name trimmed}
nlohmann::ordered_json addressBookBody(const QString& publicId, const QString& name);

}  // namespace corvane
