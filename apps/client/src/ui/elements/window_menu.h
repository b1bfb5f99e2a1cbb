#pragma once
// A button's menu that stays inside the button's window: it opens under the button where the
// window has room below it, else above it, moved sideways to keep within the window, and it looks
// like the application's other surfaces (rounded, padded, in the panel's colours), not like the
// platform's plain list.
#include <QMenu>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace corvane::ui {

class WindowMenu : public QMenu {
    Q_OBJECT
public:
    // The menu of `anchor`, which it opens from.
    explicit WindowMenu(QWidget& anchor);

    // Where a menu of that size stands for an anchor, both in the window's coordinates.
    static QPoint place(const QRect& anchor, QSize menu, QSize window);
    // Draws it in the palette in use (after a change of palette).
    void applyLook();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget& anchor_;
    const void* styledWith_ = nullptr;
};

}  // namespace corvane::ui
