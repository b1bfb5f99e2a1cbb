#pragma once
// The rules of capability changes during a session: the host's "permission" hint and how a
// controller narrows by it, the sentence that tells the controller what changed, and which
// switches the host's permissions sheet offers.
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include <nlohmann/json.hpp>

namespace corvane {

// {"v": 1, "type": "permission", "permissionEpoch": a whole number ≥ 0, "capabilities": at most 8
// strings of 1 to 64 characters}.
bool validPermissionHint(const nlohmann::ordered_json& message);

// The controller's set after a host's hint: the current set (in its order) without what the hint
// no longer lists. None when the hint is to be ignored: invalid, of an older epoch than the
// session's, or removing nothing. A hint never widens.
std::optional<QStringList> narrowedByHint(const QStringList& current, long long epoch,
                                          const nlohmann::ordered_json& hint);

// What the controller is told after a change from previous to current, or none when nothing
// worth saying changed. name is the host's name as sent; empty says "The host".
std::optional<QString> permissionChangeNotice(const QString& name, const QStringList& previous,
                                              const QStringList& current);

// The switches of the host's permissions sheet, in their order. requested: what the controller
// asked for; offered: what this desk offers; controlPossible: the helper is supported and the
// shared screen takes remote input; soundPossible: sound is shared or can still be started.
QStringList hostPermissionChoices(const QSet<QString>& requested, const QStringList& offered,
                                  bool controlPossible, bool soundPossible);

}  // namespace corvane
