#pragma once
// Entering and leaving full screen for the controller's session: the window itself goes full
// screen (and back to the state it had), the session page lends its remote view to the
// full-screen view, and the shell leaves full screen when the client on screen becomes the host,
// its session is no longer live or another page is chosen.
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "ui/run_action.h"
#include "ui/session/fullscreen_state.h"

namespace corvane::ui {

class FullscreenView;
class SessionPage;
class ShellState;

class FullscreenGlue : public QObject {
    Q_OBJECT
public:
    // window: the top-level window; cover: the widget the view lies over.
    FullscreenGlue(ShellState& state, SessionPage& page, QWidget& cover, FullscreenTimings timings = {},
                   QObject* parent = nullptr);

    bool on() const { return state_.on(); }
    FullscreenState& fullscreen() { return state_; }
    FullscreenView* view() const { return view_; }
    void setFullscreen(bool on);
    // Leaves full screen, then runs action after the layout has settled.
    void leaveThen(std::function<void()> action);
    // The remote view takes the keyboard after the current event, when it is free.
    void focusRemote();

signals:
    // The panel's actions that belong to others.
    void keyboardWanted();
    void chatWanted();

private:
    bool allowed();
    void shellChanged();
    void render();

    ShellState& shell_;
    SessionPage& page_;
    FullscreenState state_;
    FullscreenView* view_;
    Qt::WindowStates windowBefore_;
    std::optional<QString> sessionSeen_;
};

}  // namespace corvane::ui
