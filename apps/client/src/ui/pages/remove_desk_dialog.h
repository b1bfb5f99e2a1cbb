#pragma once
// Asks before a saved desk is removed; its Remove button works only after a short delay, so a
// double click on the page's Remove cannot confirm at once.
#include <QDialog>
#include <QTimer>
#include <chrono>

class QPushButton;

namespace corvane::ui {

class RemoveDeskDialog : public QDialog {
    Q_OBJECT
public:
    RemoveDeskDialog(const QString& name, const QString& formattedDeskId, std::chrono::milliseconds armDelay,
                     QWidget* parent = nullptr);
    bool armed() const;

private:
    QTimer arm_;
    QPushButton* remove_;
};

}  // namespace corvane::ui
