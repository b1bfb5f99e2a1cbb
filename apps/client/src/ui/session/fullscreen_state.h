#pragma once
// The full-screen view's own state: on or off, the hint shown for a while after entering, the
// session panel under the handle with its hover timers, and where the handle stands. At most one
// of the panel's open and close timers is pending.
#include <QObject>
#include <QTimer>
#include <chrono>

namespace corvane::ui {

struct FullscreenTimings {
    std::chrono::milliseconds hint{4000};
    std::chrono::milliseconds open{200};    // the mouse rests on the handle
    std::chrono::milliseconds close{1500};  // after the mouse left handle and panel
};

class FullscreenState : public QObject {
    Q_OBJECT
public:
    explicit FullscreenState(FullscreenTimings timings = {}, QObject* parent = nullptr);

    bool on() const { return on_; }
    bool hintVisible() const { return hintVisible_; }
    bool panelOpen() const { return panelOpen_; }
    bool handleHovered() const { return hovered_; }
    double handlePosition() const { return handlePosition_; }

    // Entering starts the hint anew; leaving closes the panel at once. The same value again does
    // nothing.
    void set(bool on);
    // A tap on the handle.
    void togglePanel();
    void openPanel();
    void closePanel();
    void closePanelSoon();
    void handleEntered();
    void handleLeft();
    // The mouse came back onto the open panel.
    void panelEntered();
    void setHandlePosition(double fraction);
    // A new session: the handle goes back to the middle.
    void resetHandle();

signals:
    void changed();

private:
    void setHint(bool visible);
    void stopPanelTimers();

    FullscreenTimings timings_;
    bool on_ = false;
    bool hintVisible_ = false;
    bool panelOpen_ = false;
    bool hovered_ = false;
    double handlePosition_ = 0.5;
    QTimer hintTimer_;
    QTimer openTimer_;
    QTimer closeTimer_;
};

}  // namespace corvane::ui
