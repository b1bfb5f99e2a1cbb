#pragma once
// The runner's side of the window and tray channels and the close rule of the main window. The
// window itself is reached through WindowPort, so the rules run without a display in tests.
#include "close_rule.h"
#include "corvane/runner_channels.h"

namespace corvane::runner {

class WindowPort {
public:
    virtual ~WindowPort() = default;
    virtual bool exists() const = 0;
    // Restores, shows and raises the window; false when it is not in front afterwards (the desktop
    // may refuse to raise a window the user is not working with).
    virtual bool present() = 0;
    virtual void minimize() = 0;
    // Sets or clears the window's urgency hint (the taskbar asks for the user's attention until
    // the window is brought up).
    virtual void setUrgent(bool on) = 0;
    // Closes the window once the current call has returned.
    virtual void postClose() = 0;
};

// Brings the window up; when the desktop does not bring it to the front, the window asks for the
// user's attention instead (the urgency hint, cleared once the user brings the window up).
void presentOrAskForAttention(WindowPort& window);

class RunnerWindow {
public:
    // Installs the runner's handlers on the window and tray channels; the destructor removes them.
    RunnerWindow(WindowPort& window, RunnerChannels& channels, bool background);
    ~RunnerWindow();
    RunnerWindow(const RunnerWindow&) = delete;
    RunnerWindow& operator=(const RunnerWindow&) = delete;

    ChannelReply handleWindowCall(const QString& method, const QVariant& arguments);
    ChannelReply handleTrayCall(const QString& method, const QVariant& arguments);
    // A close request of the window. True: it is withheld, the window was minimised instead.
    bool closeRequested();

    const CloseFlags& flags() const { return flags_; }

private:
    WindowPort& window_;
    RunnerChannels& channels_;
    bool background_;
    CloseFlags flags_;
    bool quitting_ = false;
};

}  // namespace corvane::runner
