#include "ui/unattended/plain_confirmation.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "desk/desk_client.h"
#include "theme/palette.h"
#include "ui/elements/dialog_card.h"
#include "ui/elements/reader_text.h"
#include "ui/host/dialog_lines.h"
#include "ui/host/dialog_wait.h"
#include "ui/unattended/dialog_parts.h"

namespace corvane::ui {

QString plainConfirmationBody(const QString& body, bool remoteControlLive) {
    return remoteControlLive ? body + QStringLiteral("\n\n") + pausedInputText() : body;
}

namespace {

QDialog* plainConfirmationDialog(QWidget* parent, const QString& title, const QString& body,
                                 const QString& confirmLabel) {
    auto* dialog = new QDialog(parent);
    frameAsCard(*dialog);
    const QString key = QStringLiteral("unattended-confirm");
    dialog->setObjectName(key);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    const Palette& p = corvane::palette();
    dialog->setStyleSheet(hostSheet(p, p.surfacePanel, QStringLiteral("QDialog#") + key));
    auto* layout = new QVBoxLayout(dialog);
    QLabel* heading = dialogHeading(title, *dialog);
    heading->setFixedWidth(kUnattendedDialogWidth);
    layout->addWidget(heading);
    QLabel* text = wrappedLine(body, dialog);
    text->setObjectName(QStringLiteral("unattended-confirm-body"));
    setReaderName(*text, body);
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel =
        dialogButton(QStringLiteral("unattended-confirm-cancel"), QStringLiteral("Cancel"), false, dialog);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(cancel);
    QPushButton* confirm = dialogButton(QStringLiteral("unattended-confirm-ok"), confirmLabel, false, dialog);
    confirm->setProperty("danger", true);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    cancel->setFocus();
    return dialog;
}

}  // namespace

QCoro::Task<bool> askPlainConfirmation(QWidget* parent, DeskClient& client, QString title, QString body,
                                       QString confirmLabel) {
    QPointer<QDialog> dialog = plainConfirmationDialog(
        parent, title, plainConfirmationBody(body, client.remoteControlLive()), confirmLabel);
    std::function<QCoro::Task<>()> ask = [dialog] { return waitForDialog(dialog); };
    // Without a session id the pause covers every session of this desk.
    co_await client.pauseRemoteInputWhile(ask);
    const bool confirmed = dialog && dialog->result() == QDialog::Accepted;
    if (dialog) {
        dialog->deleteLater();
    }
    co_return confirmed;
}

}  // namespace corvane::ui
