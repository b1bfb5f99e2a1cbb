#pragma once
// The controller's prompt for the six-digit code of the host's authenticator app. The field takes
// digits only, at most six; "Sign in" and Enter accept only a whole code and otherwise say so.
#include <QDateTime>
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;

namespace corvane::ui {

class SignInCodeDialog : public QDialog {
public:
    SignInCodeDialog(QWidget* parent, const QString& peerName, bool takeFocus,
                     std::optional<QDateTime> deadline = std::nullopt);

    // The typed code; the field is emptied.
    QString takeCode();

private:
    void submit();

    QLineEdit* field_;
    QLabel* error_;
};

}  // namespace corvane::ui
