#pragma once
// The "Inactive sessions" panel of Settings: after how many minutes without remote activity a
// hosted session ends.
#include "ui/elements/card.h"
#include "ui/run_action.h"

class QComboBox;
class QLabel;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class InactivitySetting : public Card {
    Q_OBJECT
public:
    InactivitySetting(DeskClient& client, RunAction run, QWidget* parent = nullptr);
    void render();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DeskClient& client_;
    RunAction run_;
    QLabel* title_;
    QLabel* label_;
    QComboBox* choices_;
    QLabel* note_;
};

}  // namespace corvane::ui
