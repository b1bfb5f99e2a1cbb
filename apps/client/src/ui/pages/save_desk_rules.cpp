#include "ui/pages/save_desk_rules.h"

#include "core/errors.h"
#include "ui/pages/devices_view.h"
#include "wire/desk_ids.h"
#include "wire/names.h"
#include "wire/user_message.h"

namespace corvane::ui {

SaveDeskCheck checkSaveDesk(const QString& nameText, const QString& deskIdText, const QString& ownId,
                            const nlohmann::ordered_json& savedDesks, const QString& entryId) {
    SaveDeskCheck check;
    check.deskId = normalizeDeskId(deskIdText);
    check.name = nameText.trimmed();
    check.nameError = nameError(nameText);
    check.deskIdError = deskIdError(check.deskId, ownId);
    if (!check.deskIdError && !deskIdError(check.deskId) && savedDesks.is_array()) {
        for (const auto& entry : savedDesks) {
            const SavedDeskRow row = savedDeskRow(entry, {});
            if (entry.is_object() && row.publicId == check.deskId && row.id != entryId) {
                check.deskIdError = QStringLiteral("Already saved as \"%1\".").arg(row.name);
                break;
            }
        }
    }
    return check;
}

QString saveDeskFailureText(const std::exception& error) {
    const auto* api = dynamic_cast<const ApiError*>(&error);
    if (api != nullptr && api->message == QLatin1String("Request fields are invalid")) {
        return QStringLiteral(
            "The service did not accept this name or ID. Use at most 80 characters and a nine-digit desk "
            "ID.");
    }
    return userMessage(error);
}

}  // namespace corvane::ui
