#pragma once
// The History page: the hub's past sessions, newest as the service lists them, with how each went
// and "Connect again" for the desks this desk controlled.
#include <nlohmann/json.hpp>

#include "ui/shell/page_frame.h"

namespace corvane::ui {

class ShellState;

class HistoryPage : public PageFrame {
    Q_OBJECT
public:
    explicit HistoryPage(ShellState& state, QWidget* parent = nullptr);
    void render();
    // Shows these sessions as the hub's own would be shown.
    void show(const nlohmann::ordered_json& history, const QString& deviceId, bool canConnect);

private:
    ShellState& state_;
    QWidget* list_ = nullptr;
    QString shownKey_;
};

}  // namespace corvane::ui
