#pragma once
// The host's roads from what the hub asks to the person's answer: an attended request goes through
// the consent dialog and the screen picker to the hub's consent, and the controller's request for
// this computer's sound through the sound prompt to the hub's answer. After every wait a road
// checks that its request is still the hub's pending one, and answers nothing when it is not.
#include <QCoroTask>
#include <QDialog>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <optional>

#include "ui/host/desktop_sources.h"
#include "ui/run_action.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class HostRoads : public QObject {
    Q_OBJECT
public:
    // The view-only notice stays this long.
    static constexpr std::chrono::milliseconds kViewOnlyNoticeTime{4000};
    // The pause between the screen picker's thumbnail passes.
    static constexpr std::chrono::milliseconds kThumbnailInterval{700};

    // window: the parent of the dialogs; the roads answer nothing once it is gone.
    HostRoads(DeskClient& hub, QWidget* window, RunAction run, QObject* parent = nullptr);
    // The roads own the dialog they opened: it goes with them, whoever its parent is.
    ~HostRoads() override;

    // Called on every change of the shell: starts the incoming road after the current event when an
    // attended request waits for its answer, and the sound prompt when a request for sound does;
    // closes an open dialog when its request is gone.
    void changed();

    // The dialog of the incoming road now open (consent or picker), none between them.
    QDialog* incomingDialog() const { return incomingDialog_; }
    bool incomingRunning() const { return incomingShown_; }
    // The open sound prompt, if any.
    QDialog* soundDialog() const { return soundPromptDialog_; }

    // A fresh thumbnail of one screen or window, null when it cannot be had.
    QCoro::Task<QImage> desktopThumbnail(QString sourceId);
    // Opens the update's download in the browser, through the shell's run.
    void openUpdate();

signals:
    // One more change is wanted, so that a request that arrived meanwhile gets its own road.
    void wantChanged();
    // A line for the shell's notice (snack bar) for the given time.
    void showNotice(const QString& text, std::chrono::milliseconds duration);
    // Accepting was refused until this version is updated: the service's message, to be shown with
    // "Download" (openUpdate).
    void updateRequired(const QString& message);

private:
    static QCoro::Task<> incomingOf(QPointer<HostRoads> roads);
    QCoro::Task<> incoming();
    QCoro::Task<> incomingSteps(QString id);
    static QCoro::Task<> soundPromptOf(QPointer<HostRoads> roads);
    QCoro::Task<> soundRequestPrompt();
    void soundChanged();
    bool mounted() const { return !window_.isNull() || !hadWindow_; }
    bool ours(const QString& id) const;
    void finish();
    // Answers a refusal through the shell's run.
    void refuse(const QString& id);

    DeskClient& hub_;
    QPointer<QWidget> window_;
    bool hadWindow_;
    RunAction run_;
    DesktopSources sources_;
    std::optional<QString> incomingId_;
    bool incomingShown_ = false;
    QPointer<QDialog> incomingDialog_;
    bool soundPromptShown_ = false;
    std::optional<QString> soundPromptId_;
    // The last request for sound the prompt was opened for: each is asked about once.
    std::optional<QString> soundPromptedId_;
    QPointer<QDialog> soundPromptDialog_;
};

}  // namespace corvane::ui
