#pragma once
// The Devices page: the hub's saved desks with their status, connecting to one, and saving,
// renaming and removing them through their dialogs.
#include <chrono>
#include <nlohmann/json.hpp>

#include "ui/pages/devices_view.h"
#include "ui/shell/page_frame.h"
#include "ui/wake/wake_access.h"

class QPushButton;

namespace corvane::ui {

class ShellState;
class WakeDeskAction;

class DevicesPage : public PageFrame {
    Q_OBJECT
public:
    explicit DevicesPage(ShellState& state, QWidget* parent = nullptr);
    void render();
    // Shows these saved desks as the hub's own would be shown.
    void show(const nlohmann::ordered_json& book, const DevicesFacts& facts);
    // Opens the save dialog for a new desk (an empty entry) or to edit an entry.
    void saveDialog(const nlohmann::ordered_json& entry = nlohmann::ordered_json::object());
    void removeDesk(const nlohmann::ordered_json& entry);
    // The wake action under saved desks of the account that sleep, from the moment the client
    // hands over its WakeOnLan.
    void setWakeOnLan(WakeAccess access);
    static constexpr std::chrono::milliseconds kRemoveArmDelay{600};

private:
    // Which entries have a wake action, so the list is rebuilt when that changes.
    QString wakeKey(const nlohmann::ordered_json& book) const;
    void renderWakeActions();

    ShellState& state_;
    QPushButton* save_;
    QWidget* list_ = nullptr;
    QString shownKey_;
    std::optional<WakeAccess> wake_;
    QList<std::pair<QString, WakeDeskAction*>> wakeActions_;  // by the entry's desk ID
};

}  // namespace corvane::ui
