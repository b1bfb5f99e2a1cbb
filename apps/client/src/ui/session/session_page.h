#pragma once
// The page shown in place of Home while the selected tab's client has a live session: the remote
// view, and beside it the chat and files panel when it is open and the area is at least 900 wide.
#include <QPointer>
#include <QWidget>

#include "ui/elements/focus_refuge.h"
#include "ui/run_action.h"

class QFrame;
class QHBoxLayout;
class QLabel;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class RemoteSurface;
class SessionToolbar;

class SessionPage : public QWidget {
    Q_OBJECT
public:
    SessionPage(DeskClient& client, RunAction run, QWidget* parent = nullptr);

    // The shell switched tabs: the view shows that client from now on.
    void setClient(DeskClient& client);
    RemoteSurface* surface() const { return surface_; }

    void setActualSize(bool on);
    void setFullscreen(bool on);
    // The full-screen view gives back the remote view it was lent; the same instance, so what it
    // holds pressed on the host carries over.
    void takeBackSurface();
    // The chat and files panel (built by its own feature) and whether it is open.
    void setChatPanel(QWidget* panel);
    void setChatOpen(bool open);
    // Where the focus goes when the side panel hides while its window's focus is in it, the window
    // active or not (the toolbar's "Chat & files", which brings it back); the remote view when that
    // control cannot take it. When the panel shows again with the focus still there, the focus
    // goes back into the panel.
    void setFocusRefuge(QWidget* refuge);
    int sessionWidth() const { return width(); }

signals:
    // Forwarded from the remote view of the client shown.
    void keyboardBack();
    void keyboardChanged(bool hasKeyboard);
    void leaveFullscreen();
    // After every layout of the session area.
    void sessionWidthChanged(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showSurface(RemoteSurface* surface);
    void syncSidePanel();
    void showTrustNotice();

    RunAction run_;
    QPointer<DeskClient> client_;
    QLabel* trustNotice_ = nullptr;
    QMetaObject::Connection clientLink_;
    QHBoxLayout* row_ = nullptr;
    RemoteSurface* surface_ = nullptr;
    QFrame* side_ = nullptr;
    QPointer<QWidget> refuge_;
    FocusRefuge focusRefuge_;
    bool actualSize_ = false;
    bool fullscreen_ = false;
    bool chatOpen_ = false;
};

// Wires a session page and the toolbar under it: actual size, the keyboard hint and the toolbar's
// chat button as the focus's refuge from the side panel. Where the keyboard goes after the chord is
// the shell's (it may have to leave full screen first).
void connectSessionViews(SessionPage& page, SessionToolbar& toolbar);

}  // namespace corvane::ui
