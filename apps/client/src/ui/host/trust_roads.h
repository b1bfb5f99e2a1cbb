#pragma once
// Trusting a controller's device, on both desks: the host's person chooses what the device may do
// (with remote input held while the dialog is open), and the controller's person lets the host
// trust this device or declines. Each prompt asks for the client on screen: it opens after the
// current event, once per question, closes when its question goes or another tab comes on screen,
// and then answers nothing.
#include <QCoroTask>
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "ui/client_on_screen.h"
#include "ui/run_action.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

// What the host's person compares before choosing what a device may do: the fingerprint between
// its lead-in lines, the header of the capability dialog.
QWidget* fingerprintHeader(const QString& fingerprint);

class TrustRoads : public QObject {
public:
    // window: the parent of the dialogs; the prompts answer nothing once it is gone.
    TrustRoads(ClientOnScreen client, QWidget* window, RunAction run, QObject* parent = nullptr);
    ~TrustRoads() override;

    // Called on every change of the shell.
    void changed();

    // The open host prompt (capabilities of the device to trust), if any.
    QDialog* enrollDialog() const { return enrollDialog_; }
    // The open controller prompt, if any.
    QDialog* requestDialog() const { return requestDialog_; }

private:
    static QCoro::Task<> enrollPromptOf(QPointer<TrustRoads> roads);
    QCoro::Task<> enrollPrompt();
    static QCoro::Task<> requestPromptOf(QPointer<TrustRoads> roads);
    QCoro::Task<> requestPrompt();
    // What each prompt was opened for: the client with its candidate's or request's key.
    static std::optional<QString> candidateKey(const DeskClient& client);
    static std::optional<QString> requestKey(const DeskClient& client);
    bool mounted() const { return !window_.isNull() || !hadWindow_; }

    ClientOnScreen client_;
    QPointer<QWidget> window_;
    bool hadWindow_;
    RunAction run_;
    bool enrollShown_ = false;
    QPointer<QDialog> enrollDialog_;
    std::optional<QString> enrollFor_;
    QPointer<DeskClient> enrollAsker_;
    bool requestShown_ = false;
    QPointer<QDialog> requestDialog_;
    std::optional<QString> requestFor_;
    QPointer<DeskClient> requestAsker_;
};

}  // namespace corvane::ui
