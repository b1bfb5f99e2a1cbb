#pragma once
// Asks for another control server: one address field, checked before the dialog closes with it.
#include <QCoroTask>
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace corvane::ui {

class ServerDialog : public QDialog {
    Q_OBJECT
public:
    ServerDialog(const QString& current, QWidget* parent = nullptr);
    // The accepted address; none until "Use this server" succeeded.
    std::optional<QString> address() const { return address_; }
    void save();

private:
    QLineEdit* field_;
    QLabel* error_;
    std::optional<QString> address_;
};

// Opens the dialog over parent and completes with the new address, or none when it was cancelled.
QCoro::Task<std::optional<QString>> showServerDialog(QWidget* parent, QString current);

}  // namespace corvane::ui
