#pragma once
// The chat panel as a sheet over the bottom of the window, where the session area is too narrow
// for the side panel. It follows the window's size; Escape or the panel's close button closes it.
#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <functional>

namespace corvane::ui {

class ChatPanel;

class ChatSheet : public QFrame {
    Q_OBJECT
public:
    // around gives what stands around the session page now: the navigation rail at its left, the
    // session's top bar above it, and under it its toolbar and the narrow window's navigation.
    ChatSheet(QWidget& window, std::function<QMargins()> around);
    ~ChatSheet() override;

    // Shows the panel in the sheet; the panel goes back to its own parent when the sheet closes.
    void open(ChatPanel& panel);
    void close();
    bool isOpen() const { return panel_ != nullptr; }
    // Stands again where it belongs, after what is above or under it changed its height.
    void place();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget& window_;
    std::function<QMargins()> around_;
    QPointer<ChatPanel> panel_;
    QPointer<QWidget> panelHome_;
};

}  // namespace corvane::ui
