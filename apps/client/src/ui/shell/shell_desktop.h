#pragma once
// The main window's desktop notes: raised from the clients' changes and the hub's sound requests
// while the window is not in front, taken back when their reason goes; a click brings the window
// up (or opens the saved file's folder) and opens the chat of the note's session.
#include <QObject>
#include <QPointer>
#include <memory>

#include "corvane/runner_channels.h"
#include "desktop/desk_attention.h"
#include "desktop/desktop_notes.h"
#include "window/window_control.h"

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ShellState;

class ShellDesktop : public QObject {
public:
    // `attentionChannel` may be null (no runner): then no note is shown. `windowFocused` tells
    // whether the main window is in front. Lives no longer than `state` (its child, typically).
    ShellDesktop(ShellState& state, MethodChannel* attentionChannel, WindowControl window,
                 std::function<bool()> windowFocused, QObject* parent = nullptr);
    ~ShellDesktop() override;

    DeskAttention& attention() { return attention_; }
    DesktopNotes& notes() { return notes_; }
    // A click on a note, as the runner reports it.
    void activated(const QString& id);

private:
    void changed();
    bool focused();

    ShellState& state_;
    QPointer<DeskClient> hub_;
    WindowControl window_;
    std::function<bool()> windowFocused_;
    DeskAttention attention_;
    DesktopNotes notes_;
};

}  // namespace corvane::ui
