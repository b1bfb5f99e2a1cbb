// How the session's capability set follows the service, the host's hints and the host's own
// narrowing.
#include "corvane/json/strict.h"
#include "session/permission_rules.h"
#include "session_slot/session_slot.h"

namespace corvane {

std::optional<QStringList> SessionSlot::takePermissions(const Json& message) {
    if (!session || textOf(message, "sessionId") != sessionId()) {
        return std::nullopt;
    }
    const QStringList previous = stringsOf(*session, "capabilities");
    const Json* list = json::member(message, "capabilities");
    const QStringList updated = host() && record ? record->narrow(list != nullptr ? *list : Json())
                                                 : stringsOf(message, "capabilities");
    (*session)["capabilities"] = jsonList(updated);
    if (auto epochValue = json::integer(message, "permissionEpoch")) {
        (*session)["permissionEpoch"] = *epochValue;
    }
    return previous;
}

std::optional<QStringList> SessionSlot::takeHint(const Json& hint) {
    if (!session || host() || pending()) {
        return std::nullopt;
    }
    const QStringList previous = stringsOf(*session, "capabilities");
    const std::optional<QStringList> narrowed = narrowedByHint(previous, epoch(), hint);
    if (!narrowed) {
        return std::nullopt;
    }
    (*session)["capabilities"] = jsonList(*narrowed);
    return previous;
}

std::optional<QStringList> SessionSlot::narrow(const QStringList& removed) {
    if (!host() || !session) {
        return std::nullopt;
    }
    const QStringList previous = stringsOf(*session, "capabilities");
    QStringList narrowed = previous;
    for (const QString& id : removed) {
        narrowed.removeAll(id);
    }
    (*session)["capabilities"] = jsonList(narrowed);
    return previous;
}

QStringList SessionSlot::withAudio(bool on) {
    const QString audio = QStringLiteral("audio.listen");
    QStringList updated = stringsOf(*session, "capabilities");
    if (on) {
        if (!updated.contains(audio)) {
            updated << audio;
        }
        if (record && !record->granted.contains(audio)) {
            record->granted << audio;
        }
    } else {
        updated.removeAll(audio);
        if (record) {
            record->granted.removeAll(audio);
        }
    }
    return updated;
}

}  // namespace corvane
