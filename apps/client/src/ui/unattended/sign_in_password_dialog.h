#pragma once
// The controller's prompt for the password the host's owner set for unattended access: "Sign in"
// (or Enter in the field) accepts, "Cancel" rejects.
#include <QDateTime>
#include <QDialog>
#include <optional>

class QLineEdit;

namespace corvane::ui {

class SignInPasswordDialog : public QDialog {
public:
    // takeFocus: the field takes the keyboard at once (not after the tab was switched by itself).
    SignInPasswordDialog(QWidget* parent, const QString& peerName, bool takeFocus,
                         std::optional<QDateTime> deadline = std::nullopt);

    // The typed password; clearing it leaves nothing of it in the field.
    QString takePassword();

private:
    QLineEdit* field_;
};

}  // namespace corvane::ui
