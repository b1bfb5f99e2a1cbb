#pragma once
// The settings' choice of the screen an unattended session shares: a drop-down of the screens the
// last search found (and the chosen one, when it was not found), "Find screens", the search's note
// and the line naming the chosen screen.
#include <QCoroTask>
#include <QWidget>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/run_action.h"
#include "ui/unattended/screen_choice_rules.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ScreenChoice : public QWidget {
public:
    ScreenChoice(DeskClient& client, RunAction run, QWidget* parent = nullptr);
    void render();
    // Asks the input helper for the screens; quiet: an empty answer leaves no note.
    QCoro::Task<> search(bool quiet = false);

private:
    DeskClient& client_;
    RunAction run_;
    nlohmann::ordered_json displays_ = nlohmann::ordered_json::array();
    QString note_;
    std::vector<ScreenItem> items_;
    QComboBox* choices_;
    QPushButton* find_;
    QLabel* noteLine_;
    QLabel* chosenLine_;
    // The quiet search for a chosen screen has been started: it runs once, as soon as the stored
    // settings name a screen, which may be after the panel was built.
    bool quietSearchStarted_ = false;
};

}  // namespace corvane::ui
