#pragma once
// The full-screen session view: laid over the whole main window, it holds the remote view (the
// same instance the session page shows, lent to it), the pull-down handle at the top edge, the
// session panel under it and the bubble with the hint or the toolbar's notice. Escape and F11 leave
// it when the focus is elsewhere in the view; the remote view handles them itself.
#include <QPointer>
#include <QWidget>

#include "ui/session/fullscreen_state.h"

class QFrame;
class QLabel;

namespace corvane::ui {

class FullscreenHandle;
class FullscreenPanel;

struct FullscreenFacts {
    QString peerName;
    int unread = 0;
    bool offerWaiting = false;
    bool control = false;
    QString notice;
    QString noticeAction;
    QString chatName;
};

class FullscreenView : public QWidget {
    Q_OBJECT
public:
    // Covers `cover` (the window's content) and follows its size.
    FullscreenView(FullscreenState& state, QWidget& cover);

    // Takes the remote view in; it fills the view from now on.
    void hold(QWidget* surface);
    void render(const FullscreenFacts& facts);
    // The inactivity countdown of the session on screen, laid at the bottom edge while it shows;
    // none takes it away.
    void setInactivityBanner(QWidget* banner);
    FullscreenHandle* handle() const { return handle_; }
    FullscreenPanel* panel() const { return panel_; }

signals:
    void leaveRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    FullscreenState& state_;
    // The page's remote view, once lent; the page remakes it for each client on screen, so the one
    // given back may be gone by the next entering.
    QPointer<QWidget> surface_;
    FullscreenHandle* handle_;
    FullscreenPanel* panel_;
    QLabel* bubble_;
    QFrame* inactivity_;
    QPointer<QWidget> inactivityBanner_;
    FullscreenFacts facts_;
};

}  // namespace corvane::ui
