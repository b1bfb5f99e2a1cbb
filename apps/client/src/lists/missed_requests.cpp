#include "lists/missed_requests.h"

#include "corvane/json/strict.h"
#include "locale/language.h"
#include "locale/time_zone.h"
#include "wire/desk_ids.h"
#include "wire/names.h"
#include "wire/text_rules.h"

namespace corvane {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxEntries = 20;
constexpr qsizetype kMaxNameCodePoints = 80;

std::optional<MissedRequest> readEntry(const Json& entry) {
    const auto at = json::text(entry, "at", 64);
    const QDateTime moment =
        at ? QDateTime::fromString(QString::fromStdString(*at), Qt::ISODateWithMs) : QDateTime();
    if (!moment.isValid()) {
        return std::nullopt;
    }
    MissedRequest request;
    request.at = moment;
    const Json* name = json::member(entry, "controllerName");
    request.controllerName = wire::leadingCodePoints(
        wire::textOf(name != nullptr ? *name : Json()).value_or(QString()), kMaxNameCodePoints);
    const Json* publicId = json::member(entry, "controllerPublicId");
    const QString deskId = wire::textOf(publicId != nullptr ? *publicId : Json()).value_or(QString());
    request.controllerPublicId = wire::isAsciiDigits(deskId, 9) ? deskId : QString();
    request.unattended = json::text(entry, "mode", 32) == std::optional<std::string>("unattended");
    return request;
}

}  // namespace

QList<MissedRequest> parseMissed(const Json& value) {
    QList<MissedRequest> requests;
    if (!value.is_array()) {
        return requests;
    }
    const std::size_t first = value.size() > kMaxEntries ? value.size() - kMaxEntries : 0;
    for (std::size_t i = first; i < value.size(); ++i) {
        if (auto request = readEntry(value[i])) {
            requests.append(*request);
        }
    }
    return requests;
}

QString missedLine(const MissedRequest& request) {
    const QString desk = request.controllerPublicId.isEmpty() ? tr(QStringLiteral("an unknown desk"))
                                                              : formatDeskId(request.controllerPublicId);
    // The name comes from whoever asked: shown only without controls or direction overrides.
    const QString name = displayName(request.controllerName);
    const QString who = name.isEmpty() ? desk : QStringLiteral("%1 (%2)").arg(name, desk);
    const QVariantMap params{{QStringLiteral("who"), who},
                             {QStringLiteral("time"), dateTimeText(request.at)}};
    return request.unattended
               ? tr(QStringLiteral("{who} asked to connect without confirmation (unattended) at {time}."),
                    params)
               : tr(QStringLiteral("{who} asked to connect at {time}."), params);
}

QString missedHeading(qsizetype count) {
    if (count == 1) {
        return tr(QStringLiteral("Someone tried to reach this desk while it was offline."));
    }
    return tr(QStringLiteral("{count} requests reached this desk while it was offline."),
              {{QStringLiteral("count"), count}});
}

}  // namespace corvane
