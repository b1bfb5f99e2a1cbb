#pragma once
// The settings' unattended panel: the main switch with its line, "Retry" while the stored settings
// cannot be read, "Resume" while access is paused, and, while access is on, the authenticator
// switch and the password button. Every change goes through the dialogs that ask first.
#include <QCoroTask>
#include <QWidget>

#include "ui/run_action.h"
#include "ui/unattended/unattended_panel_rules.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class UnattendedPanel : public QWidget {
public:
    UnattendedPanel(DeskClient& client, RunAction run, QWidget* parent = nullptr);

    UnattendedFacts facts() const;
    void render();

private:
    QCoro::Task<> switchAccess(bool on);
    QCoro::Task<> switchTotp(bool on);
    QCoro::Task<> resume();
    QCoro::Task<> setPassword();

    DeskClient& client_;
    RunAction run_;
    bool savingPassword_ = false;
    QPushButton* retry_;
    QCheckBox* enable_;
    QLabel* enableLine_;
    QWidget* pausedRow_;
    QWidget* whileOn_;
    QCheckBox* totp_;
    QLabel* totpLine_;
    QLabel* noPassword_;
    QPushButton* password_;
};

}  // namespace corvane::ui
