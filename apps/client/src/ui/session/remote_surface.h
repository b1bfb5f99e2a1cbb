#pragma once
// The remote view of one desk client: shows the host's picture (on the host, its own screen as a
// preview) and, on the controller, turns the local pointer, wheel and keys into remote input
// through the client's sendInput. Letter-boxed by default; in actual size one video pixel per
// physical pixel, with scrollbar strips along the right and bottom where the picture overflows.
#include <QPointF>
#include <QWidget>
#include <map>
#include <optional>
#include <set>

#include "input/key_tables.h"
#include "input/remote_key_translator.h"
#include "ui/session/surface_port.h"

class QLabel;
class QMouseEvent;
class QScrollArea;
class QStackedLayout;
class QWheelEvent;

namespace corvane::ui {

class VideoView;

class RemoteSurface : public QWidget {
    Q_OBJECT
public:
    // Follows the client's changes and its renderer's frames.
    explicit RemoteSurface(DeskClient& client, QWidget* parent = nullptr);
    // Follows nothing by itself: the owner calls refresh() and frameArrived().
    explicit RemoteSurface(RemoteSurfacePort port, QWidget* parent = nullptr);
    // Lets go of everything the host holds for this view.
    ~RemoteSurface() override;

    void setActualSize(bool on);
    void setFullscreen(bool on);
    bool actualSize() const { return actualSize_; }
    // The view has the keyboard: keys go to the host.
    bool hasKeyboard() const { return hasFocus(); }
    // Takes the focus unless it has it, the client has no live session, a dialog is over the window,
    // or the person is typing in a text field.
    void focusIfFree();

    // The client's state changed (stream, sign-in, control).
    void refresh();
    // The renderer has a new frame: repaint; lay out again only when its size changed.
    void frameArrived();

    VideoView* picture() const { return view_; }
    QSizeF largestVideo() const { return largestVideo_; }

signals:
    // The keyboard-back chord was pressed: the shell gives its own controls the keyboard.
    void keyboardBack();
    // After every change of hasKeyboard().
    void keyboardChanged(bool hasKeyboard);
    // Escape or F11 in full screen.
    void leaveFullscreen();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab and Backtab are keys for the host, not a move to the next control.
    bool focusNextPrevChild(bool next) override;

private:
    void build();
    void relayout();
    void key(QKeyEvent* event);
    bool wantsKey(const QKeyEvent& event) const;
    void pointerPress(QMouseEvent* event);
    void pointerMove(QMouseEvent* event);
    void pointerRelease(QMouseEvent* event);
    bool wheelTurned(QWheelEvent* event);
    std::optional<QPointF> pictureAt(QPointF local) const;
    void send(const json::Json& event);

    RemoteSurfacePort port_;
    RemoteKeyTranslator translator_;
    std::map<qint64, int> pressedButtons_;  // pointer → remote button of its press
    std::set<qint64> downPointers_;         // pointers with any button held
    std::set<HidUsage> swallowedKeys_;
    QSizeF largestVideo_;
    QSize shownVideo_;
    bool actualSize_ = false;
    bool fullscreen_ = false;
    bool shown_ = false;

    QStackedLayout* stack_ = nullptr;
    QLabel* authStatus_ = nullptr;
    QLabel* waiting_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    VideoView* view_ = nullptr;
};

}  // namespace corvane::ui
