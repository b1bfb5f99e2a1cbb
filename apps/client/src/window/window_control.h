#pragma once
// The application's side of the window channel: what it asks of the runner's main window. Without
// a runner (no channel) every call fails the way a missing handler does.
#include "corvane/runner_channels.h"

namespace corvane {

class WindowControl {
public:
    explicit WindowControl(MethodChannel* channel = nullptr) : channel_(channel) {}

    // Brings the window to the front; failures are ignored.
    void present() const;
    // Minimises the window; false when the runner could not (it has no window) or is missing.
    bool minimize() const;
    // The runner does not implement it: full screen is the application's own layout.
    void setFullscreen(bool on) const;
    // Asks the runner to end the program; false on any failure.
    bool quit() const;

private:
    ChannelReply call(const QString& method, const QVariant& arguments = {}) const;
    MethodChannel* channel_;
};

}  // namespace corvane
