// What other parts of the client ask of the slot's session and record: the grant the host gave,
// the desk the session is with, and the tab's title.
#include <QRegularExpression>

#include "corvane/json/strict.h"
#include "session_slot/session_slot.h"
#include "wire/desk_ids.h"
#include "wire/names.h"

namespace corvane {

QStringList SessionSlot::capabilityList() const {
    return session ? stringsOf(*session, "capabilities") : QStringList();
}

std::optional<QString> SessionSlot::acceptedId() const {
    return record ? std::optional<QString>(record->id) : std::nullopt;
}

QString SessionSlot::hostDeskId() const {
    QString desk = session ? textOf(*session, "hostPublicId") : QString();
    if (desk.isEmpty()) {
        desk = lastTarget;
    }
    return desk.remove(QRegularExpression(QStringLiteral("\\s")));
}

QString SessionSlot::tabLabel() const {
    if (session) {
        const bool hosting = host();
        const Json* name = json::member(*session, hosting ? "controllerName" : "hostName");
        const QString shown = displayName(name != nullptr ? *name : Json());
        if (!shown.isEmpty()) {
            return shown;
        }
        if (auto id = json::text(*session, hosting ? "controllerPublicId" : "hostPublicId", 1024)) {
            const QString formatted = formatDeskId(QString::fromStdString(*id));
            if (!formatted.isEmpty()) {
                return formatted;
            }
        }
    }
    // Before the session is known (or when it names no desk ID): the desk this tab asked for.
    const QString asked = formatDeskId(lastTarget);
    return asked.isEmpty() ? QStringLiteral("New session") : asked;
}

void SessionSlot::recordGrant(const QString& capability, bool granted) {
    if (!record) {
        return;
    }
    if (!granted) {
        record->granted.removeAll(capability);
    } else if (!record->granted.contains(capability)) {
        record->granted << capability;
    }
}

void SessionSlot::setGrant(const QStringList& grant) {
    record->granted = grant;
}

void SessionSlot::clearGrant() {
    if (record) {
        record->granted.clear();
    }
}

QStringList SessionSlot::narrowToGrant() {
    const QStringList narrowed = record->narrow((*session)["capabilities"]);
    (*session)["capabilities"] = jsonList(narrowed);
    return narrowed;
}

void SessionSlot::lockOut(milliseconds duration) {
    const QString desk = hostDeskId();
    if (!desk.isEmpty()) {
        refusals.addLockout(desk, now() + duration);
        scheduleWaitExpiry();
    }
}

}  // namespace corvane
