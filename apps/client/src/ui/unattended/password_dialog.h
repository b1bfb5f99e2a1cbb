#pragma once
// The entry of the unattended password: typed twice, with the warnings about unattended access and
// "I understand" ticked. It stores nothing: it answers with the password, and the settings save it.
#include <QCoroTask>
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class ConsentLines;

struct PasswordEntry {
    QString password;
    bool understood = false;
};

class UnattendedPasswordDialog : public QDialog {
public:
    UnattendedPasswordDialog(QWidget* parent, bool passwordSet, bool pauseNote);

    // The entry once saved; none after "Cancel" or a close. Both fields are emptied.
    std::optional<PasswordEntry> takeEntry();

private:
    void submit();

    QLineEdit* password_;
    QLineEdit* repeat_;
    QLabel* error_;
    ConsentLines* consent_;
};

// Asks with remote input paused on every session; none when the person cancelled.
QCoro::Task<std::optional<PasswordEntry>> askUnattendedPassword(QWidget* parent, DeskClient& client);

}  // namespace corvane::ui
