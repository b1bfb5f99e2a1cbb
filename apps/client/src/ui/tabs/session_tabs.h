#pragma once
// The band of session tabs above the pages: this desk's chip, one chip per extra session with its
// state, question and unread marks, and "New session" while another session may be opened. The
// chips stay from render to render and change in place.
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QTimer;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ShellState;
class TabChip;

class SessionTabs : public QWidget {
    Q_OBJECT
public:
    explicit SessionTabs(ShellState& state, QWidget* parent = nullptr);

    // Brings the chips in line with the hub and its tabs; hides the band when it is not to stand.
    void render();
    // The new-session dialog; on Connect the desk is asked for in a new tab.
    void openNewSession();

private:
    // The client of the chip at that place: none for this desk's, else the extra tab's.
    DeskClient* clientAt(int index);
    // Makes or drops chips until there is one per tab.
    void keepChips(int count);
    // counting: set when the chip counts down to a deadline.
    void renderChip(TabChip& chip, DeskClient& client, int index, bool& counting);
    // The band's height: its row, and the scroll bar while the row is wider than the band.
    void fitHeight();

    ShellState& state_;
    QScrollArea* scroll_;
    QHBoxLayout* row_;
    QList<TabChip*> chips_;
    QPushButton* add_;
    QTimer* tick_;
};

}  // namespace corvane::ui
