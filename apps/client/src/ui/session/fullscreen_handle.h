#pragma once
// The pull-down handle at the top edge of the full-screen view: the peer's name, a dot while
// something of the chat waits, and an arrow. A tap (or its accessible press) opens or closes the
// session panel; dragging it sideways moves it along the edge; resting the mouse on it opens the
// panel.
#include <QPushButton>

class QLabel;

namespace corvane::ui {

class FullscreenHandle : public QPushButton {
    Q_OBJECT
public:
    explicit FullscreenHandle(QWidget* parent = nullptr);

    void show(const QString& peerName, int unread, bool offerWaiting, bool panelOpen, bool hovered);

signals:
    // The handle's centre moved by dx pixels.
    void dragged(double dx);
    void entered();
    void left();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* grip_;
    QLabel* name_;
    QLabel* unread_;
    QLabel* arrow_;
    double pressX_ = 0;
    double lastX_ = 0;
    bool dragging_ = false;
};

}  // namespace corvane::ui
