#pragma once
// The application's side of the tray channel: sends the tray state to the runner whenever it
// changes (never the same state twice in a row) and answers the runner's calls.
#include <QObject>
#include <chrono>
#include <functional>
#include <optional>

#include <QCoroTask>

#include "corvane/runner_channels.h"
#include "desktop/tray_state.h"

namespace corvane {

class DesktopTray : public QObject {
public:
    // `read` gives the current state (trayStateOf the hub); `channel` may be null (no runner).
    DesktopTray(std::function<TrayState()> read, MethodChannel* channel, QObject* parent = nullptr);
    ~DesktopTray() override;

    // The runner minimised the window instead of closing it ("closeKept").
    std::function<void()> onCloseKept;
    // A close while a controller session or request runs ("closeEndsSession"); called only while
    // the state says so.
    std::function<void()> onCloseEndsSession;

    // "quit": ends every session together; the answer waits for the ends at most `quitWait`.
    std::function<QCoro::Task<>()> onQuit;
    std::chrono::milliseconds quitWait{3000};
    // "closing": the program is about to close; the answer waits for it.
    std::function<QCoro::Task<>()> onClosing;
    // "action" "pause": pauses unattended access. Missing or failing, the settings are shown
    // instead, where the person can pause it and see why it failed.
    std::function<QCoro::Task<>()> onPause;
    // "action" "endSession": ends the sessions one after another.
    std::function<QCoro::Task<>()> onEndSessions;
    // Brings the window up on its Settings page ("resume", and a pause that failed).
    std::function<void()> showSettings;

    // Takes the runner's calls, introduces itself ("init") and sends the first state.
    void start();
    // Sends the state when it differs from the one sent last. Also the hub's listener.
    void refresh();

private:
    ChannelReply handle(const QString& method, const QVariant& arguments);
    void act(const QVariant& argument);

    std::function<TrayState()> read_;
    MethodChannel* channel_;
    std::optional<TrayState> last_;
};

}  // namespace corvane
