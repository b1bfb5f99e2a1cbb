#pragma once
// Deletes the signed-in account after an e-mailed code: explains what goes, asks the client for a
// code, counts down until a new one may be asked for, and deletes with the typed code. It closes
// itself once this desk is no longer signed in.
#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <optional>

#include "ui/pages/delete_account_rules.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace corvane {
class DeskClient;
}

namespace corvane::ui {

class DeleteAccountDialog : public QDialog {
    Q_OBJECT
public:
    DeleteAccountDialog(DeskClient& client, QWidget* parent = nullptr);
    void render();

private:
    void send();
    QCoro::Task<> sendTask(bool resend);
    void remove();
    QCoro::Task<> removeTask(QString code);
    void cancel();
    void closeOnce();
    void clientChanged();
    void syncTicker();
    void focusCodeLater();

    QPointer<DeskClient> client_;
    DeleteDialogFlags flags_;
    QString email_;
    std::optional<QString> problem_;
    std::optional<QString> note_;
    bool closed_ = false;
    QTimer* ticker_ = nullptr;
    QWidget* explanation_;
    QLabel* live_;
    QLabel* sent_;
    QLabel* codeLabel_;
    QLineEdit* code_;
    QLabel* problemLine_;
    QLabel* noteLine_;
    QPushButton* cancel_;
    QPushButton* resend_;
    QPushButton* confirm_;
    QPushButton* send_;
};

// Opens the dialog over parent and completes when it closes.
QCoro::Task<> showDeleteAccountDialog(QWidget* parent, DeskClient& client);

}  // namespace corvane::ui
