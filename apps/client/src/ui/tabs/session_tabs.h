#pragma once
// The band of session tabs above the pages: this desk's chip, one chip per extra session with its
// state, question and unread marks, and "New session" while another session may be opened.
#include <QWidget>

class QHBoxLayout;
class QTimer;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ShellState;

class SessionTabs : public QWidget {
    Q_OBJECT
public:
    explicit SessionTabs(ShellState& state, QWidget* parent = nullptr);

    // Rebuilds the chips from the hub and its tabs; hides the band when it is not to stand.
    void render();
    // The new-session dialog; on Connect the desk is asked for in a new tab.
    void openNewSession();

private:
    // counting: set when the chip counts down to a deadline.
    QWidget* chip(DeskClient& client, int index, bool& counting);

    ShellState& state_;
    QHBoxLayout* row_;
    QTimer* tick_;
};

}  // namespace corvane::ui
