#pragma once
// The checks of the saved-desk dialog before it saves: the name, the desk ID, this desk's own ID
// and a desk ID another entry already holds; and the sentence for a refused save.
#include <QString>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>

namespace corvane::ui {

struct SaveDeskCheck {
    std::optional<QString> nameError;
    std::optional<QString> deskIdError;
    QString deskId;  // without white space
    QString name;    // trimmed
    bool ok() const { return !nameError && !deskIdError; }
};

// entryId: the id of the entry being edited (empty for a new desk), so keeping its own ID is no
// duplicate.
SaveDeskCheck checkSaveDesk(const QString& nameText, const QString& deskIdText, const QString& ownId,
                            const nlohmann::ordered_json& savedDesks, const QString& entryId);
// What the dialog says when the service refused the save.
QString saveDeskFailureText(const std::exception& error);

}  // namespace corvane::ui
