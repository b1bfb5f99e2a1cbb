#pragma once
// The on-screen client's error line with its "Dismiss" button.
#include <QFrame>

class QLabel;
class QPushButton;

namespace corvane::ui {

class ErrorBanner : public QFrame {
    Q_OBJECT
public:
    explicit ErrorBanner(QWidget* parent = nullptr);
    // Hidden for the empty text.
    void setError(const QString& text);

signals:
    void dismissed();

private:
    QLabel* text_;
    QPushButton* dismiss_;
};

}  // namespace corvane::ui
