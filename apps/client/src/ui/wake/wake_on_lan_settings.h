#pragma once
// The wake-on-LAN card of Settings: the switch that lets this desk be woken, the target's status
// line and when this desk last sent a wake signal for another.
#include "ui/elements/card.h"
#include "ui/pages/settings_rows.h"
#include "ui/run_action.h"
#include "ui/wake/wake_access.h"

class QLabel;

namespace corvane::ui {

class WakeOnLanSettings : public Card {
    Q_OBJECT
public:
    WakeOnLanSettings(WakeAccess access, RunAction run, QWidget* parent = nullptr);
    void render();

private:
    WakeAccess access_;
    RunAction run_;
    QLabel* title_;
    SwitchRow switch_;
    QLabel* status_;
    QLabel* note_;
    QLabel* lastHelped_;
};

}  // namespace corvane::ui
