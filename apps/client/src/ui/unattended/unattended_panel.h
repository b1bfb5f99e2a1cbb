#pragma once
// The settings' unattended panel: the main switch with its line, "Retry" while the stored settings
// cannot be read, "Resume" while access is paused, and, while access is on, start at log-in, the
// consent record, quitting, the authenticator, trusted devices, the password, failed sign-ins and
// the screen to share. Every change goes through the dialogs that ask first.
#include <QCoroTask>
#include <functional>
#include "ui/elements/card.h"

#include "ui/pages/settings_rows.h"
#include "ui/run_action.h"
#include "ui/unattended/unattended_panel_rules.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ScreenChoice;
class SignInAttempts;
class TrustedDevicesList;

class UnattendedPanel : public Card {
public:
    UnattendedPanel(DeskClient& client, RunAction run, QWidget* parent = nullptr);

    // Ends every session and the program; "Quit Corvane" is shown only once it is given.
    void setQuit(std::function<QCoro::Task<>()> quit);
    UnattendedFacts facts() const;
    void render();

private:
    QLabel* heading(const QString& text, QWidget* parent);
    void placeWhileOn(QWidget* parent);
    void placePassword(QWidget* parent);
    // Runs a step of this panel while it still exists.
    void runOwn(std::function<QCoro::Task<>(UnattendedPanel&)> step);

    QCoro::Task<> switchAccess(bool on);
    QCoro::Task<> switchTotp(bool on);
    QCoro::Task<> resume();
    QCoro::Task<> setPassword();
    QCoro::Task<> reviewConsent();
    QCoro::Task<> quit();
    QCoro::Task<> changeDevice(QString deviceId);
    QCoro::Task<> removeDevice(QString deviceId);
    QCoro::Task<> changePasswordCapabilities();
    QCoro::Task<> removePassword();
    QCoro::Task<> clearAttempts();

    DeskClient& client_;
    RunAction run_;
    std::function<QCoro::Task<>()> quit_;
    bool savingPassword_ = false;
    QLabel* error_;
    QPushButton* retry_;
    QCheckBox* enable_;
    QLabel* enableLine_;
    QWidget* pausedRow_;
    QWidget* whileOn_;
    QLabel* endpointNote_;
    SwitchRow autostart_;
    QLabel* consentRecord_;
    QPushButton* consentReview_;
    QWidget* quitRow_;
    QCheckBox* totp_;
    QLabel* totpLine_;
    TrustedDevicesList* devices_;
    QLabel* noPassword_;
    QLabel* passwordLine_;
    QWidget* passwordFilesAsk_;
    QPushButton* password_;
    QPushButton* passwordPermissions_;
    QPushButton* removePassword_;
    SignInAttempts* attempts_;
    ScreenChoice* screen_;
};

}  // namespace corvane::ui
