#pragma once
// What the Devices page shows for the address book: one row per saved desk with its status and
// which of its actions can be used now, as functions of the hub's facts.
#include <QString>
#include <nlohmann/json.hpp>

namespace corvane::ui {

// The hub's facts the page's buttons follow.
struct DevicesFacts {
    bool online = false;
    bool inSession = false;  // the hub has a session (asked, pending or live)
    bool requesting = false;
};

enum class DeskStatus { Unknown, Online, Offline };

struct SavedDeskRow {
    QString id;        // the service's id of the entry, as text
    QString publicId;  // the saved desk ID as sent
    QString name;
    QString deskId;  // formatted
    DeskStatus status = DeskStatus::Unknown;
    bool canConnect = false;  // "Connect" and "Unattended"
    bool canEdit = false;     // "Rename" and "Remove"
};

// "Save a desk" is offered while the hub is online.
bool canSaveDesk(const DevicesFacts& facts);
// A row for an entry of the address book; an entry that is not a map gives an empty row.
SavedDeskRow savedDeskRow(const nlohmann::ordered_json& entry, const DevicesFacts& facts);
// The removal dialog's sentence: "<desk ID> is removed from your saved desks. …", with "This desk"
// for an entry without a desk ID.
QString removeDeskText(const QString& formattedDeskId);

}  // namespace corvane::ui
