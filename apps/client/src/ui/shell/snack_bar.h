#pragma once
// The notice at the bottom of the window: its text, an optional action and close button; it
// hides itself after its time.
#include <QFrame>
#include <QTimer>

#include "ui/shell/shell_state.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace corvane::ui {

class SnackBar : public QFrame {
    Q_OBJECT
public:
    explicit SnackBar(QWidget* parent = nullptr);
    void present(const Snack& snack);
    void dismiss();
    QString text() const;

signals:
    // closed by its time, its button or a newer notice; `session` as it was shown.
    void closed(bool session);

private:
    QLabel* text_;
    QPushButton* action_;
    QToolButton* close_;
    QTimer timer_;
    std::function<void()> onAction_;
    bool session_ = false;
};

}  // namespace corvane::ui
