#include "session_slot/session_slot.h"

#include <QUrl>
#include <algorithm>

#include "corvane/json/strict.h"
#include "wire/desk_ids.h"
#include "wire/names.h"

namespace corvane {

namespace {

constexpr int kEndedKept = 64;
constexpr int kForwardedKept = 16;

std::optional<QDateTime> isoTime(const nlohmann::ordered_json& object, const char* key) {
    const QString text = textOf(object, key);
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    return at.isValid() ? std::optional<QDateTime>(at) : std::nullopt;
}

}  // namespace

SessionSlot::SessionSlot(const MonotonicClock& clock, SlotPort port)
    : refusals(clock), clock_(clock), port_(std::move(port)) {
    for (QTimer* timer : {&ownRequestTimer_, &requestTimer_, &waitTimer_}) {
        timer->setSingleShot(true);
    }
    QObject::connect(&ownRequestTimer_, &QTimer::timeout, &ownRequestTimer_,
                     [this] { ownRequestSeen(ownRequestPending); });
    QObject::connect(&requestTimer_, &QTimer::timeout, &requestTimer_, [this] { port_.requestExpired(); });
    QObject::connect(&waitTimer_, &QTimer::timeout, &waitTimer_, [this] {
        pruneWaits();
        scheduleWaitExpiry();
        port_.changed();
    });
}

QString SessionSlot::sessionPath(const QString& id, const char* tail) {
    // Ids come from the service; encoded so none can change the path it is placed in.
    return QStringLiteral("/v1/sessions/%1/%2")
        .arg(QString::fromUtf8(QUrl::toPercentEncoding(id)), QLatin1String(tail));
}

SessionSlot::milliseconds SessionSlot::requestWindow(const Json& session) {
    const auto created = isoTime(session, "createdAt");
    const auto expires = isoTime(session, "expiresAt");
    if (created && expires) {
        const qint64 span = created->msecsTo(*expires);
        if (span > 0 && span <= 600000) {
            return milliseconds(span);
        }
    }
    return milliseconds(60000);
}

QString SessionSlot::sessionId() const {
    return session ? textOf(*session, "id") : QString();
}

bool SessionSlot::host() const {
    return session && textOf(*session, "hostDeviceId") == port_.deviceId();
}

bool SessionSlot::pending() const {
    return session && textOf(*session, "state") == QLatin1String("requested");
}

bool SessionSlot::unattended() const {
    return record && record->mode == QLatin1String("unattended");
}

QString SessionSlot::viewerRole() const {
    if (!session) {
        return QString();
    }
    return host() ? QStringLiteral("host") : QStringLiteral("controller");
}

std::optional<QString> SessionSlot::peerRawName() const {
    if (!session) {
        return std::nullopt;
    }
    const Json* name = json::member(*session, host() ? "controllerName" : "hostName");
    if (name == nullptr || !name->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(name->get<std::string>());
}

QString SessionSlot::peerName() const {
    const auto raw = peerRawName();
    const QString shown = raw ? displayName(*raw) : QString();
    if (!shown.isEmpty()) {
        return shown;
    }
    return host() ? QStringLiteral("Controller") : QStringLiteral("Host");
}

QString SessionSlot::ownStopCode() const {
    if (host()) {
        return QStringLiteral("host_stopped");
    }
    return pending() || ownRequestPending ? QStringLiteral("request_cancelled")
                                          : QStringLiteral("controller_stopped");
}

QString SessionSlot::requestTarget() const {
    const QString id = session ? formatDeskId(textOf(*session, "hostPublicId")) : QString();
    return id.isEmpty() ? peerName() : QStringLiteral("%1 (%2)").arg(peerName(), id);
}

int SessionSlot::epoch() const {
    if (!session) {
        return 0;
    }
    const Json* value = json::member(*session, "permissionEpoch");
    return value != nullptr && value->is_number() ? static_cast<int>(value->get<double>()) : 0;
}

QSet<QString> SessionSlot::capabilities() const {
    if (!session) {
        return {};
    }
    const QStringList list = stringsOf(*session, "capabilities");
    return QSet<QString>(list.begin(), list.end());
}

QSet<QString> SessionSlot::requestedCapabilities() const {
    if (!session) {
        return {};
    }
    const Json* requested = json::member(*session, "requestedCapabilities");
    const QStringList list = requested != nullptr && requested->is_array()
                                 ? stringsOf(*session, "requestedCapabilities")
                                 : stringsOf(*session, "capabilities");
    return QSet<QString>(list.begin(), list.end());
}

void SessionSlot::ownRequestSeen(std::optional<QString> id) {
    if (!ownRequestPending || (id && *id != *ownRequestPending)) {
        return;
    }
    ownRequestPending.reset();
    ownRequestTimer_.stop();
    port_.changed();
}

void SessionSlot::noteEnded(const QString& id) {
    endedSessionIds_.removeAll(id);
    endedSessionIds_.append(id);
    while (endedSessionIds_.size() > kEndedKept) {
        endedSessionIds_.removeFirst();
    }
}

std::optional<SessionSlot::milliseconds> SessionSlot::waitFor(const QString& deskId, bool unattended) const {
    return refusals.waitFor(deskId, unattended);
}

bool SessionSlot::waitIsLockout(const QString& deskId, bool unattended) const {
    return refusals.waitIsLockout(deskId, unattended);
}

std::optional<QDateTime> SessionSlot::waitUntil(const QString& deskId, bool unattended) const {
    const auto wait = waitFor(deskId, unattended);
    if (!wait) {
        return std::nullopt;
    }
    return QDateTime::currentDateTimeUtc().addMSecs(wait->count());
}

std::optional<QString> SessionSlot::waitText(const QString& deskId, bool unattended) const {
    return refusals.waitText(deskId, std::nullopt, unattended, port_.deskName(deskId).value_or(QString()));
}

void SessionSlot::scheduleWaitExpiry() {
    waitTimer_.stop();
    const auto earliest = refusals.earliestEnd();
    if (!earliest) {
        return;
    }
    waitTimer_.start(std::max(milliseconds(0), *earliest + milliseconds(50) - now()));
}

void SessionSlot::pruneWaits() {
    const QSet<QString> ended = refusals.prune();
    if (!session && ended.contains(lastTarget) && !requesting) {
        port_.waitEnded();
    }
}

void SessionSlot::keepForwardedEnd(const QString& id, ForwardedEnd end) {
    forwardedEnds.append({id, std::move(end)});
    while (forwardedEnds.size() > kForwardedKept) {
        forwardedEnds.removeFirst();
    }
}

void SessionSlot::startRequestWindow(milliseconds window) {
    requestTimer_.start(window);
    requestDeadline = QDateTime::currentDateTimeUtc().addMSecs(window.count());
}

void SessionSlot::awaitOwnRequest(const QString& id) {
    ownRequestPending = id;
    ownRequestTimer_.start(10000);
}

void SessionSlot::forgetOwnRequest() {
    ownRequestTimer_.stop();
    ownRequestPending.reset();
}

void SessionSlot::refusalsFromHistory(const Json& history) {
    const QDateTime wallNow = QDateTime::currentDateTimeUtc();
    const QString deviceId = port_.deviceId();
    for (const Json& entry : history) {
        if (!entry.is_object() || textOf(entry, "controllerDeviceId") != deviceId) {
            continue;
        }
        const QString id = textOf(entry, "id");
        const auto endedAt = isoTime(entry, "endedAt");
        if (id.isEmpty() || refusals.seen(id) || !endedAt || endedAt->msecsTo(wallNow) >= 3600000) {
            continue;
        }
        const auto createdAt = isoTime(entry, "createdAt");
        const auto acceptedAt = isoTime(entry, "acceptedAt");
        std::optional<std::chrono::microseconds> waited;
        if (!acceptedAt && createdAt) {
            waited = std::chrono::milliseconds(createdAt->msecsTo(*endedAt));
        }
        const auto afterAccept = std::chrono::microseconds(
            acceptedAt ? std::chrono::milliseconds(acceptedAt->msecsTo(*endedAt)) : milliseconds(0));
        const Json* endedBy = json::member(entry, "endedBy");
        const std::optional<QString> ender = endedBy != nullptr && endedBy->is_string()
                                                 ? std::optional<QString>(QString::fromStdString(*endedBy))
                                                 : std::nullopt;
        const OwnRefusal kind = refusalOf(json::member(entry, "authenticatedAt") != nullptr, ender, waited,
                                          textOf(entry, "reason"),
                                          textOf(entry, "mode") == QLatin1String("unattended"), afterAccept);
        const milliseconds at = now() - milliseconds(endedAt->msecsTo(wallNow));
        refusals.noteRefusal(id, textOf(entry, "hostPublicId"), kind, at);
    }
}

}  // namespace corvane
