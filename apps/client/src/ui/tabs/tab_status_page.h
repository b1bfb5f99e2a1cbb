#pragma once
// What an extra tab shows while its session is not live: the state of its request or its ended
// session, its status and error lines, a running wait, and Stop / Connect again / Close tab.
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace corvane::ui {

class ShellState;

class TabStatusPage : public QWidget {
    Q_OBJECT
public:
    explicit TabStatusPage(ShellState& state, QWidget* parent = nullptr);

    // Shows the tab on screen.
    void render();

private:
    void stop();
    void again();
    void download();

    ShellState& state_;
    QLabel* title_;
    QLabel* status_;
    QLabel* wait_;
    QLabel* error_;
    QPushButton* stop_;
    QPushButton* again_;
    QPushButton* download_;
    QPushButton* close_;
    QTimer* tick_;
};

}  // namespace corvane::ui
