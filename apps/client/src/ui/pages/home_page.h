#pragma once
// Home: this desk and the connect panel side by side when wider than 650 px (stacked otherwise),
// then the safety line. Renders from the hub and the shell state; every action that may fail runs
// through the shell's `run`.
#include "ui/shell/page_frame.h"

class QBoxLayout;
class QLabel;

namespace corvane::ui {

class ConnectPanel;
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
};

}  // namespace corvane::ui
