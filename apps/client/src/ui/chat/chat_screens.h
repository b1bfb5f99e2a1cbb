#pragma once
// The chat panel in the main window: made once for the client on screen, placed beside the remote
// view by the session page when the area is wide enough, else shown in a sheet over the bottom of
// the window; opened by the toolbar's "Chat & files" and closed by its own close button. The
// client's chat counts as seen exactly while the panel shows it.
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ChatPanel;
class ChatSheet;
class SessionPage;
class SessionToolbar;
class ShellState;

class ChatScreens : public QObject {
    Q_OBJECT
public:
    ChatScreens(ShellState& state, SessionPage& page, SessionToolbar& toolbar, QObject* parent = nullptr);

    ChatPanel* panel() const { return panel_; }
    bool chatOpen() const { return chatOpen_; }
    bool sheetOpen() const;
    // Shows the chat in the layout that fits; the toolbar's button toggles the side panel.
    void openChat(bool toggle = false);
    void setChatOpen(bool open);
    // Brings the client's "chat seen" in line with what is on screen.
    void syncChatVisible();
    // Another client came on screen: the chat of the one that went (none when it is gone) is no
    // longer seen, and neither the sheet nor the side panel stays open.
    void clientLeft(DeskClient* previous);

private:
    void changed();
    void openSheet();
    void areaResized(int width);
    // Drops the unsent text of every tab closed since the last look.
    void forgetClosedTabs();

    ShellState& state_;
    SessionPage& page_;
    ChatPanel* panel_;
    ChatSheet* sheet_ = nullptr;
    bool chatOpen_ = false;
    int areaWidth_ = 0;
    // The tabs on the strip at the last look, with their sessions.
    QList<QPair<QPointer<DeskClient>, QString>> tabSessions_;
};

}  // namespace corvane::ui
