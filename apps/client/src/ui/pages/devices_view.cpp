#include "ui/pages/devices_view.h"

#include "wire/desk_ids.h"
#include "wire/text_rules.h"

namespace corvane::ui {

namespace {

// Ids and names arrive as texts, but a number is taken as its text too.
QString asText(const nlohmann::ordered_json& entry, const char* key) {
    const auto found = entry.find(key);
    if (found == entry.end()) {
        return {};
    }
    if (found->is_number_integer()) {
        return QString::number(found->get<qint64>());
    }
    return wire::textOf(*found).value_or(QString());
}

}  // namespace

bool canSaveDesk(const DevicesFacts& facts) {
    return facts.online;
}

SavedDeskRow savedDeskRow(const nlohmann::ordered_json& entry, const DevicesFacts& facts) {
    SavedDeskRow row;
    if (!entry.is_object()) {
        return row;
    }
    row.id = asText(entry, "id");
    row.publicId = asText(entry, "publicId");
    row.name = asText(entry, "name");
    row.deskId = formatDeskId(row.publicId);
    const QString status = asText(entry, "status");
    row.status = status == QLatin1String("online")    ? DeskStatus::Online
                 : status == QLatin1String("offline") ? DeskStatus::Offline
                                                      : DeskStatus::Unknown;
    row.canConnect = facts.online && !facts.inSession && !facts.requesting;
    row.canEdit = facts.online;
    return row;
}

QString removeDeskText(const QString& formattedDeskId) {
    const QString desk = formattedDeskId.isEmpty() ? QStringLiteral("This desk") : formattedDeskId;
    return desk + QStringLiteral(" is removed from your saved desks. You can save it again at any time.");
}

}  // namespace corvane::ui
