#pragma once
// Home: this desk and the connect panel side by side when wider than 650 px (stacked otherwise),
// then the safety line. Renders from the hub and the shell state; every action that may fail runs
// through the shell's `run`.
#include "ui/shell/page_frame.h"
#include "ui/wake/wake_access.h"

class QBoxLayout;
class QLabel;

namespace corvane::ui {

class ConnectPanel;
class ConnectWakeHelp;
class ShellState;
class ThisDeskPanel;

class HomePage : public PageFrame {
    Q_OBJECT
public:
    HomePage(ShellState& state, QWidget* parent = nullptr);
    // A panel above all others (the update-required card).
    void insertFirstPanel(QWidget* panel);
    void render();
    void retranslate();
    ThisDeskPanel& thisDesk() const { return *thisDesk_; }
    ConnectPanel& connectPanel() const { return *connect_; }
    // The wake-on-LAN help under the connect panel's status, once the hub owns its part.
    void setWakeOnLan(WakeAccess access);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void act(int action);
    void copyId();
    // Asks first while remote control is live, then resumes unattended access.
    void resumeUnattended();

    ShellState& state_;
    QWidget* panels_;
    QBoxLayout* panelLayout_;
    ThisDeskPanel* thisDesk_;
    ConnectPanel* connect_;
    QLabel* safety_;
    ConnectWakeHelp* wakeHelp_ = nullptr;
};

}  // namespace corvane::ui
