#include "ui/pages/history_view.h"

#include <QDateTime>

#include "ui/elements/text_formats.h"
#include "wire/desk_ids.h"
#include "wire/end_reason_labels.h"
#include "wire/formatting.h"
#include "wire/text_rules.h"

namespace corvane::ui {

namespace {

using Json = nlohmann::ordered_json;

std::optional<QDateTime> momentOf(const Json& value) {
    const auto text = wire::textOf(value);
    if (!text) {
        return std::nullopt;
    }
    const QDateTime moment = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return moment.isValid() ? std::optional<QDateTime>(moment) : std::nullopt;
}

QString member(const Json& entry, const char* key) {
    const auto found = entry.find(key);
    return found == entry.end() ? QString() : wire::textOf(*found).value_or(QString());
}

const Json& memberValue(const Json& entry, const char* key) {
    static const Json none;
    const auto found = entry.find(key);
    return found == entry.end() ? none : *found;
}

}  // namespace

QString sessionDuration(const Json& start, const Json& end) {
    const auto from = momentOf(start);
    const auto to = momentOf(end);
    if (!from || !to) {
        return {};
    }
    const qint64 ms = to->toMSecsSinceEpoch() - from->toMSecsSinceEpoch();
    return formatDuration(std::chrono::milliseconds(ms));
}

QString historyDuration(const Json& entry) {
    if (!entry.is_object()) {
        return {};
    }
    const QString reason = member(entry, "reason");
    if (reason == QLatin1String("authentication_failed") ||
        reason == QLatin1String("authentication_cancelled")) {
        return {};
    }
    const Json& connected = memberValue(entry, "connectedAt");
    const Json& start = connected.is_null() ? memberValue(entry, "acceptedAt") : connected;
    return sessionDuration(start, memberValue(entry, "endedAt"));
}

HistoryRow historyRow(const Json& entry, const QString& deviceId, bool canConnect) {
    HistoryRow row;
    QString role;
    if (!deviceId.isEmpty() && member(entry, "hostDeviceId") == deviceId) {
        role = QStringLiteral("host");
    } else if (!deviceId.isEmpty() && member(entry, "controllerDeviceId") == deviceId) {
        role = QStringLiteral("controller");
    }
    const bool host = role == QLatin1String("host");
    const bool controller = role == QLatin1String("controller");

    const QString controllerName = member(entry, "controllerName");
    const QString hostName = member(entry, "hostName");
    row.title = (controllerName.isEmpty() ? QStringLiteral("Controller") : controllerName) +
                QStringLiteral(" → ") + (hostName.isEmpty() ? QStringLiteral("Host") : hostName);
    const auto state = wire::textOf(memberValue(entry, "state"));
    row.state = historyStateLabel(state);

    const bool unattended = member(entry, "mode") == QLatin1String("unattended");
    QStringList parts{formatListTime(memberValue(entry, "createdAt"))};
    const QString lasted = historyDuration(entry);
    if (!lasted.isEmpty()) {
        parts << QStringLiteral("lasted ") + lasted;
    }
    parts << (unattended ? QStringLiteral("Unattended") : QStringLiteral("Attended"));
    row.when = parts.join(QStringLiteral(" · "));

    std::optional<QString> peerName;
    QString peerId;
    if (host) {
        peerName = controllerName;
        peerId = formatDeskId(wire::textOf(memberValue(entry, "controllerPublicId")));
    } else if (controller) {
        peerName = hostName;
        peerId = formatDeskId(wire::textOf(memberValue(entry, "hostPublicId")));
    }
    if (!peerId.isEmpty()) {
        row.peerDeskId = (host ? QStringLiteral("Controller") : QStringLiteral("Host")) +
                         QStringLiteral(" desk ID ") + peerId;
    }
    row.endText =
        endReasonDisplay(memberValue(entry, "reason"), role, peerName, memberValue(entry, "endedBy"));

    const QString hostPublicId = member(entry, "hostPublicId");
    if (controller && canConnect && wire::isAsciiDigits(hostPublicId, 9)) {
        row.connectAgainId = hostPublicId;
        row.connectAgainUnattended = unattended;
    }
    return row;
}

}  // namespace corvane::ui
