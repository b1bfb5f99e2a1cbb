#pragma once
// One tab's chip on the session tab strip: a rounded box holding the press that shows the tab (a
// dot in the state's colour, the label with its unread marks), the question that waits on it and,
// on extra tabs, the close icon inside the box. Made once per place on the strip and updated in
// place, so a press held while the strip changes still counts.
#include <QColor>
#include <QFrame>
#include <optional>

class QLabel;
class QToolButton;

namespace corvane::ui {

struct TabChipLook {
    QString text;     // the label with its marks
    QString tooltip;  // of the whole chip
    QColor dot;       // the state's colour, or the question's
    bool selected = false;
    std::optional<QString> question;  // the question's line, counting down
    QString closeText;                // extra tabs: what the close icon does
};

class TabChip : public QFrame {
    Q_OBJECT
public:
    // index: the chip's place, 0 for this desk's tab; closable: it carries a close icon.
    TabChip(int index, bool closable, QWidget* parent = nullptr);

    void render(const TabChipLook& look);
    QToolButton* button() const { return button_; }

signals:
    void chosen();
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QToolButton* button_;
    QLabel* ask_;
    QToolButton* close_ = nullptr;
    QColor dot_;
    QString styledFor_;
};

}  // namespace corvane::ui
