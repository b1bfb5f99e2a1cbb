#pragma once
// Adds this desk to an authenticator app: a new key, shown with its provisioning link unless the
// screen may be shared (then hidden, following the sharing state while open), and the first code
// the app computes, which turns the authenticator on when it matches. The key lives only while the
// dialog is open; whatever of it was put on the clipboard is taken off again.
#include <QCoroTask>
#include <QDialog>
#include <functional>

#include "ui/unattended/unattended_dialog_rules.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class TotpSetupDialog : public QDialog {
public:
    // screenMayBeShared: read on every change of the client.
    TotpSetupDialog(QWidget* parent, DeskClient& client, std::function<bool()> screenMayBeShared);
    ~TotpSetupDialog() override;

    const AuthenticatorKey& key() const { return key_; }
    // Empties the clipboard when it holds the key in any form; failures are ignored.
    void forgetClipboard() const;

private:
    void follow();
    QWidget* copyRow(const QString& label, const QString& text, const QString& key);
    QCoro::Task<> submit();

    DeskClient& client_;
    std::function<bool()> screenMayBeShared_;
    AuthenticatorKey key_;
    QLabel* instruction_;
    QLabel* hidden_;
    QWidget* secretRow_;
    QWidget* linkRow_;
    QWidget* codeBlock_;
    QLabel* clipboardNote_;
    QLineEdit* code_;
    QLabel* error_;
    QLabel* pauseNote_;
    QPushButton* turnOn_;
    bool busy_ = false;
};

// Sets the authenticator up with remote input paused on every session; does nothing while the
// screen may be shared. True when the authenticator was turned on.
QCoro::Task<bool> setUpAuthenticator(QWidget* parent, DeskClient& client);

}  // namespace corvane::ui
