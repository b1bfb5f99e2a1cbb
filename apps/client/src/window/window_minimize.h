#pragma once
// The controller asks the host to minimise its Corvane window ("window.minimize"), so that the
// remote desk can be used under it; the host does it through the runner when remote control is
// live and answers with "window.result". Lives with the desk client; the end of a session forgets
// both sides' state.
#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

#include <nlohmann/json.hpp>

#include "corvane/time/monotonic_clock.h"

namespace corvane {

// Host: why a request to minimise is refused, or none when the window may be minimised.
// "not_allowed" without live remote control, "host_confirming" while remote input waits for the
// person's answer, "too_soon" within 2 s of the last minimise.
std::optional<QString> minimizeRefusal(bool remoteControlLive, bool remoteInputPaused,
                                       std::optional<std::chrono::milliseconds> sinceLastMinimize);
// Controller: the notice for a refusal.
QString minimizeRefusedText(const QString& reason);
// Host: the session banner's note after a minimise.
QString minimizedForText(const QString& name);

// What the desk client provides.
struct MinimizePort {
    std::function<std::optional<QString>()> sessionId;
    std::function<bool()> canControl;
    std::function<bool()> remoteControlLive;
    std::function<bool()> remoteInputPaused;
    // The runner minimises the window; false when it could not.
    std::function<bool()> minimizeWindow;
    std::function<QString()> partnerName;
    std::function<bool(const nlohmann::ordered_json&)> send;
    std::function<void(const QString&)> notify;
    std::function<void()> changed;
};

class WindowMinimize : public QObject {
public:
    WindowMinimize(const MonotonicClock& clock, MinimizePort port,
                   std::chrono::milliseconds answerWait = std::chrono::seconds(3));

    // Controller: asks the host; throws StateError when keyboard and mouse are not allowed.
    void request();
    // Controller: the host's "window.result".
    void receiveResult(const nlohmann::ordered_json& message);
    // Host: the controller's "window.minimize".
    void receiveRequest(const nlohmann::ordered_json& message);

    // Host: "Minimised at <name>'s request" after a minimise, until another status replaces it.
    const QString& statusLine() const { return statusLine_; }
    void clearStatusLine() { statusLine_.clear(); }
    // The end of a session.
    void sessionEnded();

private:
    const MonotonicClock& clock_;
    MinimizePort port_;
    std::optional<QString> requestId_;
    std::optional<QString> requestSession_;
    QTimer answerTimer_;
    std::optional<std::chrono::milliseconds> minimizedAt_;
    QString statusLine_;
};

}  // namespace corvane
