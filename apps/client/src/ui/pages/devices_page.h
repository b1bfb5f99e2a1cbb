#pragma once
// The Devices page: the hub's saved desks with their status, connecting to one, and saving,
// renaming and removing them through their dialogs.
#include <chrono>
#include <nlohmann/json.hpp>

#include "ui/pages/devices_view.h"
#include "ui/shell/page_frame.h"

class QPushButton;

namespace corvane::ui {

class ShellState;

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
    static constexpr std::chrono::milliseconds kRemoveArmDelay{600};

private:
    ShellState& state_;
    QPushButton* save_;
    QWidget* list_ = nullptr;
    QString shownKey_;
};

}  // namespace corvane::ui
